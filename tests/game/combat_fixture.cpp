/*
 * Builds small combat scenes in code and steps them in frames of kFrame seconds. SetUp registers
 * the component types and must run before a helper adds components; ground, walls, player, manager
 * and enemies can then be combined as a test needs. The helpers return raw pointers into the
 * engine's scene, and clear_world() ends their life. It also resets the logs, the preferences and
 * the counters that outlive a scene, so several cases can share one engine.
 */
#include "tests/game/combat_fixture.h"

#include "engine/register_components.h"
#include "fps/register.h"
#include "game/combat/combat_random.h"
#include "game/combat/register.h"
#include "game/mission/register.h"
#include "platform/engine/json.h"

namespace combat_test {

namespace {

// Blended moves, three hit reactions reached from them by their triggers, and "Dead".
constexpr const char* kSoldierAnimator = R"({
  "parameters": [{"name": "State_ID", "type": "float"},
                 {"name": "Hitted_1", "type": "trigger"}, {"name": "Hitted_2", "type": "trigger"},
                 {"name": "Hitted_3", "type": "trigger"}],
  "states": [{"name": "Moves", "loop": true},
             {"name": "Hitted_1", "length": 0.6}, {"name": "Hitted_2", "length": 0.6},
             {"name": "Hitted_3", "length": 0.6}, {"name": "Dead", "length": 2}, {"name": "Run", "loop": true}],
  "default_state": "Moves",
  "transitions": [
    {"from": "Moves", "to": "Hitted_1", "conditions": [{"parameter": "Hitted_1", "mode": "if"}]},
    {"from": "Moves", "to": "Hitted_2", "conditions": [{"parameter": "Hitted_2", "mode": "if"}]},
    {"from": "Moves", "to": "Hitted_3", "conditions": [{"parameter": "Hitted_3", "mode": "if"}]},
    {"from": "Hitted_1", "to": "Moves", "exit_time": 1}, {"from": "Hitted_2", "to": "Moves", "exit_time": 1},
    {"from": "Hitted_3", "to": "Moves", "exit_time": 1}]
})";

// Parsed on first use and then shared by the enemies. A mistake in the text throws with the
// parser's message, so a test stops there and does not run with an enemy that cannot animate.
std::shared_ptr<const eng::AnimatorData> soldier_animator() {
    static const auto data = [] {
        std::string error;
        auto v = eng::parse_json(kSoldierAnimator, error);
        auto d = v ? eng::AnimatorData::parse("Soldier", *v, error) : nullptr;
        if (!d) throw std::runtime_error("soldier animator: " + error);
        return d;
    }();
    return data;
}

}  // namespace

// Makes a bare object with the template's name and counts it. Tests read the count as the number
// of shots, since enemy() installs this template as the bullet effect.
eng::Object* CountingTemplate::copy_into(eng::Engine& engine, eng::Object* parent) const {
    ++copies;
    return engine.create_object(name(), parent);
}

void CombatTest::SetUp() {
    eng::register_engine_components();
    fps::register_fps_components();
    game::register_mission_components();
    game::register_combat_components();
    // This counter is static and would otherwise carry deaths over from an earlier test in the
    // same process.
    game::TerroristAI::a = 0;
    // A fixed seed makes random choices repeat from run to run; the replay test relies on it when
    // it plays the same fight twice.
    game::combat_random::reseed(7);
}

// The name matters most: heard() counts started sounds by it.
std::shared_ptr<const eng::AudioClip> CombatTest::clip(const std::string& name, float length) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->length = length;
    return c;
}

eng::Object* CombatTest::ground(float size) {
    eng::Object* g = engine.create_object("Ground");
    // The box is 1 thick and centred at -0.5, which puts its top at height 0, where players and
    // enemies are placed.
    g->set_position({0, -0.5f, 0});
    g->add_component<eng::BoxCollider>()->size = {size, 1, size};
    g->add_component<eng::NavSurface>()->size = {size, 1, size};
    return g;
}

// The given point is on the ground and the object sits one unit above it: {8, 0, 0} gives a
// position of {8, 1, 0}.
fps::PlayerBody* CombatTest::player(Vec3 at) {
    eng::Object* p = engine.create_object("Player");
    p->set_tag("Player");
    p->set_position(at + Vec3{0, 1, 0});
    p->add_component<eng::CharacterBody>();
    return p->add_component<fps::PlayerBody>();
}

game::GameManager* CombatTest::manager() {
    auto* m = engine.create_object("Manager")->add_component<game::GameManager>();
    game::Level level;
    level.target = kLevelTarget;
    m->setCurrentLevel(level);
    return m;
}

// Adds a collider but no navigation obstacle; a test that wants agents to walk round the wall adds
// that itself.
eng::Object* CombatTest::wall(Vec3 center, Vec3 size) {
    eng::Object* w = engine.create_object("Wall");
    w->set_position(center);
    w->add_component<eng::BoxCollider>()->size = size;
    return w;
}

// Everything between begin_build and end_build is wired before the components start, so the enemy
// finds its agent, model and muzzle already set. It first starts when the engine next advances.
Enemy CombatTest::enemy(Vec3 at, const std::function<void(game::TerroristAI&)>& configure) {
    Enemy e;
    engine.begin_build();
    e.root = engine.create_object("Enemy");
    e.root->set_tag("enemy_soldier");
    e.root->set_position(at);
    e.agent = e.root->add_component<eng::NavAgent>();
    e.agent->face_motion = false;  // the enemy turns its model itself
    e.root->add_component<eng::AudioSource>();

    e.model = engine.create_object("Model", e.root);
    e.animator = e.model->add_component<eng::Animator>();
    e.animator->controller = soldier_animator();
    e.muzzle = engine.create_object("Muzzle", e.model);
    // In front of the model and outside both hit spheres, so a ray cast forward from here does not
    // begin inside the enemy's own colliders.
    e.muzzle->set_local_position({0, 1.4f, 0.6f});

    auto part = [&](const char* name, const char* tag, Vec3 local, float radius) {
        eng::Object* o = engine.create_object(name, e.model);
        o->set_tag(tag);
        o->set_layer(13);
        o->set_local_position(local);
        o->add_component<eng::SphereCollider>()->radius = radius;
        return o->add_component<game::Damage>();
    };
    // The body sphere reaches from 0.65 to 1.35 and the head sphere from 1.6 to 1.9, so the two do
    // not overlap.
    e.body = part("Body", "Body", {0, 1.0f, 0}, 0.35f);
    e.head = part("Head", "Head", {0, 1.75f, 0}, 0.15f);
    auto* head_shot = e.head->object().add_component<eng::AudioSource>();
    head_shot->clip = clip("headshot");
    e.head->HeadShot = head_shot;

    e.ai = e.root->add_component<game::TerroristAI>();
    e.ai->agent = e.agent;
    e.ai->model = e.model;
    e.ai->muzzle = e.muzzle;
    e.ai->animator = e.animator;
    e.ai->BulletEffect = tracer;
    e.ai->FireSound = clip("enemy_fire", 0.1f);
    e.ai->AlertDialogues = {clip("alert_a"), clip("alert_b")};
    // Runs last, so a test can override any default above or remove a component, and still inside
    // the build, before the enemy starts.
    if (configure) configure(*e.ai);
    engine.end_build();
    return e;
}

void CombatTest::clear_world() {
    for (eng::Object* o : engine.roots()) engine.destroy(o);
    // Destroyed objects leave at the end of a frame, so a frame of zero length completes the
    // removal. The logs and counters are reset after it, which also wipes whatever that last frame
    // recorded.
    engine.advance(0);
    eng::audio(engine).log().clear();
    engine.log().clear();
    engine.prefs().delete_all();
    game::TerroristAI::a = 0;
    tracer->copies = 0;
}

void CombatTest::run(float seconds) {
    // The small margin absorbs rounding in the summed float time, which could otherwise add one
    // frame too many.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine.advance(kFrame);
}

// Advances before it asks, so a condition that already holds still costs one frame. False means
// the time ran out.
bool CombatTest::run_until(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
        engine.advance(kFrame);
        if (done()) return true;
    }
    return false;
}

// Counts starts since the last clear_world(), which empties the audio log.
int CombatTest::heard(const std::string& name) { return eng::audio(engine).log().started_count(name); }

}  // namespace combat_test
