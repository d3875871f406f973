/*
 * Connects the scene editor to the game's own content checks, navigation baking and enemy view.
 * The options built at the end carry two callbacks and one drawing function. The check callback
 * compares the content's problems with and without the edited text, and the after-save callback
 * renews a stale navigation bake and returns a message about it. The drawing function reads the
 * engine it is given and adds labels and sight lines for living, enabled enemies.
 */
#include "app/scene_editor_setup.h"

#include <algorithm>

#include "app/check_content.h"
#include "app/content.h"
#include "engine/navigation/nav_bake.h"
#include "fps/player_body.h"
#include "game/combat/terrorist_ai.h"
#include "platform/engine/look.h"
#include "platform/engine/physics.h"

namespace app {

namespace {

// The problems the text brings that the content has not already: a save is refused only for its own.
std::vector<std::string> new_problems(const std::string& assets_dir, const std::string& file, const std::string& text) {
    std::vector<std::string> before = find_content_problems(assets_dir);
    std::vector<std::string> after = find_content_problems(assets_dir, {{file, text}});
    // Only this list is sorted, because binary_search needs it; the other keeps its order for the
    // report. Matching is by whole text, so a problem whose wording changes counts as new, while a
    // second copy of an old message does not.
    std::sort(before.begin(), before.end());
    std::vector<std::string> added;
    for (const std::string& p : after)
        if (!std::binary_search(before.begin(), before.end(), p)) added.push_back(p);
    return added;
}

// The saved scene's navigation bake, made again when the edits changed what it was made from.
std::string rebake(const std::string& assets_dir, const std::string& file) {
    // A separate engine, local to this call, so the bake works on content installed afresh from
    // the folder.
    eng::Engine engine;
    install_content(engine, assets_dir);
    if (eng::nav_bake_problems(engine, file).empty()) return {};
    std::vector<std::string> problems;
    int meshes = 0;
    // A failed bake may leave the list empty, and front() on an empty vector is undefined, hence
    // the "?".
    if (!eng::bake_scene_navigation(engine, file, problems, meshes))
        return "; its navigation bake could not be made again: " + (problems.empty() ? std::string("?") : problems.front());
    return "; its navigation was baked again (" + std::to_string(meshes) + " meshes in " + eng::nav_bake_path(file) + ")";
}

// The first match wins: an enemy with both CanFire and isAlerted set reads "firing".
const char* state_of(const game::TerroristAI& ai) {
    if (ai.CanFreez) return "frozen";
    if (ai.CanFire) return "firing";
    if (ai.isAlerted) return "alerted";
    return ai._StartBehave == game::TerroristAI::StartBehave::WALKER ? "patrolling" : "idle";
}

}  // namespace

void draw_enemies(eng::Engine& engine, std::vector<front::WorldLabel>& labels) {
    const fps::PlayerBody* player = engine.find_component<fps::PlayerBody>();
    eng::DebugLines& lines = eng::debug_lines(engine);
    auto& physics = eng::physics(engine);
    for (const game::TerroristAI* ai : engine.find_components<game::TerroristAI>()) {
        if (ai->isDead || !ai->enabled()) continue;
        const eng::Object& root = ai->object();
        const char* state = state_of(*ai);
        const eng::Color colour = ai->CanFire ? eng::Color{1, 0.3f, 0.2f, 1}
                                  : ai->isAlerted ? eng::Color{1, 0.7f, 0.2f, 1}
                                                  : eng::Color{0.75f, 0.9f, 1, 1};
        labels.push_back({root.position() + eng::Vec3{0, 2.3f, 0}, root.name() + ": " + state, colour});
        // The ray its shots take: from the muzzle to the player's chest, as its physics step casts it.
        const eng::Object* target = ai->PlayerTarget ? ai->PlayerTarget.get() : (player ? &player->object() : nullptr);
        if (!target) continue;
        const eng::Vec3 from = ai->muzzle ? ai->muzzle->position() : root.position() + eng::Vec3{0, 1.5f, 0};
        // Not a unit vector: its length is the distance to the aim point, so from + aim ends there
        // when the ray hits nothing.
        const eng::Vec3 aim = target->position() + eng::Vec3{0, 0.5f, 0} - from;
        if (aim.length() > 100) continue;  // beyond its reach
        const auto hit = physics.ray_cast(from, aim, 100);
        if (hit && hit->object->compare_tag("Player")) lines.add(from, hit->point, {0.2f, 1, 0.3f, 1});
        else if (hit) lines.add(from, hit->point, {1, 0.25f, 0.2f, 1});
        else lines.add(from, from + aim, {0.6f, 0.6f, 0.6f, 1});
    }
}

front::SceneEditorOptions scene_editor_options(const std::string& assets_dir) {
    front::SceneEditorOptions o;
    o.scenes_dir = scenes_dir(assets_dir);
    // The folder is captured by value because the callbacks outlive this call and its reference
    // parameter.
    o.check = [assets_dir](const std::string& file, const std::string& text) { return new_problems(assets_dir, file, text); };
    o.after_save = [assets_dir](const std::string& file) { return rebake(assets_dir, file); };
    o.game_views.push_back({"Enemies: state and sight", draw_enemies});
    return o;
}

}  // namespace app
