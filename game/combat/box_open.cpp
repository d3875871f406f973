/*
 * A collision with Terrain activates the contents at once and hands the effect to a routine that
 * switches it on, waits and switches it off. The routine's handle is kept so that the next landing
 * can stop one still waiting.
 */
#include "game/combat/box_open.h"

#include <string>

namespace game {

void BoxOpen::describe(eng::TypeBuilder<BoxOpen>& t) {
    t.name("BoxOpen");
    t.field("box", &BoxOpen::box);
    t.state("effect", &BoxOpen::effect_);
    t.op("ParticlesDisbale", &BoxOpen::ParticlesDisbale);
}

eng::Object* BoxOpen::part(std::size_t index) {
    eng::Object* b = box.get();
    // Indices start at 0: a box with two children has parts 0 and 1, and part(2) gives nullptr.
    if (!b || index >= b->child_count()) {
        warn_once((b ? "the box has no child " + std::to_string(index) : std::string("box is not set")) + "; skipped");
        return nullptr;
    }
    return b->child(index);
}

void BoxOpen::on_collision_enter(const eng::Collision& collision) {
    if (!collision.object || !collision.object->compare_tag("Terrain")) return;
    engine().log().info("terrain");
    if (eng::Object* contents = part(1)) contents->set_active(true);
    if (eng::Object* contents = part(2)) contents->set_active(true);
    // A second landing restarts the minute instead of letting the first one's end cut it short.
    effect_.stop();
    effect_ = start_routine(ParticlesDisbale());
}

eng::Routine BoxOpen::ParticlesDisbale() {
    eng::Ref<eng::Object> effect = part(0);
    if (effect) effect->set_active(true);
    co_await eng::wait_seconds(effect_seconds);
    // Tested again because the effect object may be gone after the wait.
    if (effect) effect->set_active(false);
}

}  // namespace game
