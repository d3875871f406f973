/*
 * Keeps a navigation agent routed to a target that may move, then plays a timed hand-over when a
 * collider tagged "stopeAgent" is met. on_frame does the routing and shares routed_ and routed_to_
 * only with itself; on_trigger_enter clears the run animation, opens the door and starts
 * faidImageDelay, which finishes the sequence after its wait. Missing references are logged and
 * their step is skipped, so the remaining steps still run.
 */
#include "game/combat/npc_player_move.h"

#include <string>

namespace game {

void NPCPlayerMove::describe(eng::TypeBuilder<NPCPlayerMove>& t) {
    t.name("NPCPlayerMove");
    t.field("target", &NPCPlayerMove::target);
    t.runtime("agent", &NPCPlayerMove::agent);
    t.field("player1", &NPCPlayerMove::player1);
    t.field("player2", &NPCPlayerMove::player2);
    t.field("helicopter", &NPCPlayerMove::helicopter);
    t.field("helicopterCamera", &NPCPlayerMove::helicopterCamera);
    t.field("fadeImage", &NPCPlayerMove::fadeImage);
    t.field("startCamera", &NPCPlayerMove::startCamera);
    t.state("routed_to", &NPCPlayerMove::routed_to_);
    t.state("routed", &NPCPlayerMove::routed_);
    t.op("faidImageDelay", &NPCPlayerMove::faidImageDelay);
}

eng::Animator* NPCPlayerMove::animator_of(const eng::Ref<eng::Object>& holder, const char* field) {
    eng::Object* o = holder.get();
    if (!o) {
        warn_missing(field, "is not set; skipped");
        return nullptr;
    }
    auto* animator = o->get_component<eng::Animator>();
    if (!animator) warn_missing(field, "has no animator; skipped");
    return animator;
}

void NPCPlayerMove::show(const eng::Ref<eng::Object>& o, bool shown, const char* field) {
    if (o) o->set_active(shown);
    else warn_missing(field, "is not set; skipped");
}

void NPCPlayerMove::on_first_active() {
    agent = object().get_component<eng::NavAgent>();
    if (!agent) warn_missing("agent", "is missing: the character has no navigation agent and stays where it is");
    // Both flags go on together; the trigger later clears only "run", which leaves "idle" already
    // set.
    if (eng::Animator* a = animator_of(player1, "player1")) {
        a->set_bool("idle", true);
        a->set_bool("run", true);
    }
}

void NPCPlayerMove::on_frame() {
    eng::NavAgent* a = agent.get();
    if (!a) return;
    eng::Object* goal = target.get();
    if (!goal) {
        warn_missing("target", "is not set; the character has nowhere to go");
        return;
    }
    const eng::Vec3 p = goal->position();
    // The comparison is with the last routed position, not last frame's, so a slow drift adds up
    // until it passes the 0.001 tolerance and causes a new route.
    if (routed_ && eng::approx_equal(p, routed_to_, 1e-3f)) return;
    // A refused destination leaves routed_ false, so the next frame asks again even if the goal
    // has not moved.
    routed_ = a->set_destination(p);
    routed_to_ = p;
}

void NPCPlayerMove::on_trigger_enter(eng::Collider& other) {
    if (!other.object().compare_tag("stopeAgent")) return;
    if (eng::Animator* a = animator_of(player1, "player1")) a->set_bool("run", false);
    eng::Object* door = engine().find_with_tag("doorOpen");
    eng::Animator* door_animator = door ? door->get_component<eng::Animator>() : nullptr;
    // The door opens by having its animator switched on, so that animator has to start out
    // disabled in the scene.
    if (door_animator) door_animator->set_enabled(true);
    else warn_missing("doorOpen", door ? "object has no animator; the door stays shut" : "object is missing; the door stays shut");
    start_routine(faidImageDelay());
}

// Runs up to the wait, then resumes two seconds later. Each reference is resolved again at its
// use, so an object lost during the wait costs only its own step.
eng::Routine NPCPlayerMove::faidImageDelay() {
    if (eng::Animator* a = animator_of(fadeImage, "fadeImage")) a->set_bool("fade", true);
    co_await eng::wait_seconds(fade_seconds);
    show(player2, true, "player2");
    show(player1, false, "player1");
    if (eng::Animator* a = animator_of(fadeImage, "fadeImage")) a->set_bool("fade", false);
    // The new camera goes on before the old one goes off, so with both set the swap never passes
    // through a point where neither is active.
    show(helicopterCamera, true, "helicopterCamera");
    show(startCamera, false, "startCamera");
    if (eng::Animator* a = animator_of(helicopter, "helicopter")) a->set_bool("flyNow", true);
}

}  // namespace game
