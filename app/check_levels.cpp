/*
 * Checks a built scene for design mistakes and collects a message for each. LevelChecker first
 * examines trigger colliders and tags over all objects of the engine, then, if there is a
 * GameplayController, takes its levels one at a time. For each it leaves one level part active,
 * rebuilds the navigation mesh and sends a temporary agent from the player start towards enemies
 * and waypoints. This changes the engine it is given, so that engine should be one kept for
 * checking.
 */
#include "app/check_levels.h"

#include <algorithm>
#include <set>

#include "game/combat/heli_drop_box.h"
#include "game/combat/horse_controller.h"
#include "game/combat/npc_player_move.h"
#include "game/combat/box_open.h"
#include "game/combat/terrorist_ai.h"
#include "game/extras/teleport_pad.h"
#include "game/mission/edge_climb_trigger_activate.h"
#include "game/mission/game_data.h"
#include "game/mission/gameplay_controller.h"
#include "game/mission/level_event_trigger.h"
#include "game/mission/level_failednew.h"
#include "game/mission/player_collision_detection.h"
#include "game/mission/player_detector.h"
#include "platform/engine/all.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics.h"

namespace app {

namespace {

// How far above the mesh a start pose (the player's centre) and a character's feet may be.
constexpr float start_height = 3.0f;
constexpr float feet_height = 1.5f;
// A reachable point the probe is sent to lies this close to where it was asked to go.
constexpr float reach_tolerance = 1.0f;

class LevelChecker {
public:
    LevelChecker(eng::Engine& engine, std::string file) : e_(engine), file_(std::move(file)) {}

    void run() {
        check_trigger_volumes();
        check_tags();
        // Runs last because it alters active states and adds a probe object. A scene without the
        // controller, such as a plain menu, has no levels to check.
        if (auto* controller = first<game::GameplayController>()) check_levels(*controller);
    }
    std::vector<std::string> problems;

private:
    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (eng::Object* o : e_.objects())
            for (T* c : o->get_components<T>()) out.push_back(c);
        return out;
    }
    // First in the engine's object order, or null when there is none. The whole list is collected
    // each time.
    template <class T>
    T* first() const {
        auto found = all<T>();
        return found.empty() ? nullptr : found.front();
    }
    void add(const eng::Object& o, const std::string& what) {
        problems.push_back(file_ + ": object \"" + o.path() + "\": " + what);
    }
    void add_scene(const std::string& what) { problems.push_back(file_ + ": " + what); }

    // ------------------------------------------------------------ trigger volumes
    template <class T>
    void volume(const char* kind, bool must_be_trigger) {
        // A component without any collider is reported once and gets no second message about
        // triggers. Where a trigger is required, one is enough; solid colliders may sit beside it.
        for (T* c : all<T>()) {
            auto colliders = c->object().template get_components<eng::Collider>();
            if (colliders.empty()) {
                add(c->object(), std::string(kind) + " has no collider: nothing can enter it");
                continue;
            }
            if (!must_be_trigger) continue;
            // A CharacterBody is a collider too, but does not count as the trigger even if its
            // flag is set.
            const bool any_trigger = std::any_of(colliders.begin(), colliders.end(), [](eng::Collider* k) {
                return k->is_trigger && !dynamic_cast<eng::CharacterBody*>(k);
            });
            if (!any_trigger) add(c->object(), std::string(kind) + "'s collider is not a trigger: it blocks instead of noticing");
        }
    }
    void tagged_volume(const char* tag) {
        // Starts from the tag, not from a component type. none_of holds for an empty list, so an
        // object with no collider at all gets the same message.
        for (eng::Object* o : e_.objects()) {
            if (!o->compare_tag(tag)) continue;
            auto colliders = o->get_components<eng::Collider>();
            if (std::none_of(colliders.begin(), colliders.end(), [](eng::Collider* k) { return k->is_trigger; }))
                add(*o, std::string("tagged \"") + tag + "\" but has no trigger collider: nothing can enter it");
        }
    }
    void check_trigger_volumes() {
        // The flag is true for kinds that need a trigger collider and false for those where any
        // collider will do.
        volume<game::levelFailednew>("levelFailednew", true);
        volume<game::PlayerDetector>("PlayerDetector", true);
        volume<game::EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate", true);
        volume<game::LevelEventTrigger>("LevelEventTrigger", true);
        volume<game::TeleportPad>("TeleportPad", true);
        volume<game::PlayerCollisionDetection>("PlayerCollisionDetection", false);
        volume<game::NPCPlayerMove>("NPCPlayerMove", false);
        volume<game::HeliDropBox>("HeliDropBox", false);
        volume<game::BoxOpen>("BoxOpen", false);
        tagged_volume("stopeAgent");
        tagged_volume("Ride");
    }

    // ------------------------------------------------------------ tags
    bool carried(const std::string& tag) const {
        return std::any_of(e_.objects().begin(), e_.objects().end(), [&](eng::Object* o) { return o->compare_tag(tag); });
    }
    template <class T>
    void needs_tag(const char* tag) {
        // Only a scene that contains the component needs the tag. The problem is reported once, on
        // the first such component, however many there are.
        if (carried(tag)) return;
        if (T* c = first<T>()) add(c->object(), std::string("looks for the tag \"") + tag + "\", which no object carries");
    }
    void check_tags() {
        needs_tag<game::PlayerDetector>("Player");
        needs_tag<game::TerroristAI>("Player");
        needs_tag<game::GameplayController>("enemy_soldier");
        needs_tag<game::BoxOpen>("Terrain");
        needs_tag<game::NPCPlayerMove>("stopeAgent");
        needs_tag<game::NPCPlayerMove>("doorOpen");
        needs_tag<game::PlayerCollisionDetection>("Ride");
        needs_tag<game::HorseController>("Ride");
        needs_tag<game::levelFailednew>("levelFailed");
        // Here the tag is data of each component, not fixed per kind, so every trigger is tested
        // and reported by itself.
        for (game::LevelEventTrigger* t : all<game::LevelEventTrigger>())
            if (!carried(t->entrantTag))
                add(t->object(), "looks for the tag \"" + t->entrantTag + "\", which no object carries");
    }

    // ------------------------------------------------------------ levels
    void check_levels(game::GameplayController& controller) {
        const auto& levels = controller.AllLevels;
        if (auto* data = first<game::GameData>()) {
            // A null mission counts as zero levels, so a controller with 3 levels is then reported
            // as 3 against 0. Without a GameData in the scene nothing is compared.
            const game::Mission* mission = data->getSelectedMission(0);
            const std::size_t authored = mission ? mission->Levels.size() : 0;
            if (authored != levels.size())
                add(controller.object(), "AllLevels has " + std::to_string(levels.size()) + " levels, mission 0 of \"" +
                                             data->object().path() + "\" has " + std::to_string(authored));
        }
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const game::LevelDesing& d = levels[i];
            const std::string which = "level " + std::to_string(i);
            if (!d.LevelObj) add(controller.object(), which + " has no LevelObj");
            if (!d.PlayerStartPose) add(controller.object(), which + " has no PlayerStartPose");
            // Both gaps are reported above before the level is skipped; check_level takes
            // references and needs the two objects to exist.
            if (!d.LevelObj || !d.PlayerStartPose) continue;
            // Everything goes off before level i goes on. In this order a LevelObj that two
            // entries share still ends up active for its check.
            for (std::size_t j = 0; j < levels.size(); ++j)
                if (levels[j].LevelObj) levels[j].LevelObj->set_active(false);
            d.LevelObj->set_active(true);
            check_level(which, *d.LevelObj, *d.PlayerStartPose);
            d.LevelObj->set_active(false);
        }
    }

    void check_level(const std::string& which, eng::Object& part, eng::Object& start) {
        eng::Navigation& nav = eng::navigation(e_);
        // The mesh must be rebuilt after the switch of level parts, or the queries below would
        // answer for the level checked before.
        nav.rebuild();
        // Finds the mesh point nearest the start, within start_height. Without one the level gets
        // this single message, since every enemy and waypoint would otherwise be reported as well.
        const eng::NavHit on_mesh = nav.nearest_point(start.position(), start_height);
        if (!nav.has_mesh() || !on_mesh.found) {
            add(start, "the player start of " + which + " is not on the navigation mesh");
            return;
        }
        eng::Object* probe_obj = e_.create_object("LevelCheckProbe");
        probe_obj->set_position(on_mesh.position);
        auto* probe = probe_obj->add_component<eng::NavAgent>();
        // Works in two steps so the message tells the causes apart: first the target must have a
        // mesh point within feet_height, then the probe must be able to get there.
        auto reachable = [&](eng::Vec3 at, const eng::Object& who, const std::string& what) {
            const eng::NavHit spot = nav.nearest_point(at, feet_height);
            if (!spot.found) {
                add(who, what + " of " + which + " is off the navigation mesh");
                return;
            }
            // Back to the start for each target, so that every answer is about a path from the
            // player start.
            probe_obj->set_position(on_mesh.position);
            // Accepting a destination is not enough, as the agent may settle for another point. A
            // destination 0.4 from the requested spot passes; one 2.5 away exceeds reach_tolerance
            // and counts as unreachable.
            if (!probe->set_destination(spot.position) || eng::distance(probe->destination(), spot.position) > reach_tolerance)
                add(who, what + " of " + which + " cannot be reached from the player start");
        };
        for (game::TerroristAI* enemy : part.get_components_in_children<game::TerroristAI>(true)) {
            reachable(enemy->object().position(), enemy->object(), "the enemy");
            // Waypoints come from two places, the children of wayPoints and the list
            // totalWaypoints. Either may be empty, and null entries are skipped. A problem is
            // filed under the waypoint and names its enemy.
            std::vector<const eng::Object*> points;
            if (enemy->wayPoints)
                for (eng::Object* w : enemy->wayPoints->children()) points.push_back(w);
            for (const auto& w : enemy->totalWaypoints)
                if (w) points.push_back(w.get());
            for (const eng::Object* w : points) reachable(w->position(), *w, "the waypoint of \"" + enemy->object().path() + "\"");
        }
        for (game::HeliDropBox* heli : part.get_components_in_children<game::HeliDropBox>(true))
            for (const char* marker : {"BoxDrop", "DestroyHeli"}) {
                // The marker may sit anywhere under this level's part, not just below the
                // helicopter, but one that belongs to another level does not count.
                auto named = [&](const eng::Object* o) { return o->name() == marker && o->is_descendant_of(part); };
                if (std::none_of(e_.objects().begin(), e_.objects().end(), named))
                    add(heli->object(), std::string("the supply drop of ") + which + " has no drop point \"" + marker + "\"");
            }
        // The probe must not stay behind for the next level. The early return above comes before
        // it is created, so this is the one place that removes it.
        e_.destroy(probe_obj);
    }

    // Held by reference, so the engine must outlive the checker.
    eng::Engine& e_;
    std::string file_;
};

}  // namespace

std::vector<std::string> find_level_problems(eng::Engine& built, const std::string& file) {
    LevelChecker checker(built, file);
    checker.run();
    return std::move(checker.problems);
}

}  // namespace app
