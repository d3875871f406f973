/*
 * Moves a carousel of guns between positions 0 and 2. The two move methods play the sound and the
 * clip, change counterTodo and raise gunChange; the next frame step then switches the gun objects
 * and clears the flag. The button locks are recomputed from counterTodo in each frame step.
 */
#include "game/menus/weapon_selection.h"

#include "platform/engine/animation.h"
#include "platform/engine/engine.h"

namespace game {

namespace {
constexpr int last_position = 2;
}

void WeaponSelection::describe(eng::TypeBuilder<WeaponSelection>& t) {
    t.name("WeaponSelection");
    t.field("up", &WeaponSelection::up);
    t.field("down", &WeaponSelection::down);
    t.field("selectSound", &WeaponSelection::selectSound);
    t.runtime("audi", &WeaponSelection::audi);
    t.field("guns", &WeaponSelection::guns);
    t.field("todo", &WeaponSelection::todo);
    t.field("counterTodo", &WeaponSelection::counterTodo);
    t.field("gunChange", &WeaponSelection::gunChange);
    t.op("UpMoveButton", &WeaponSelection::UpMoveButton);
    t.op("DownMoveButton", &WeaponSelection::DownMoveButton);
}

void WeaponSelection::on_first_active() { audi = object().get_component<eng::AudioSource>(); }

void WeaponSelection::on_frame() {
    if (down) down->interactable = counterTodo != last_position;
    if (up) up->interactable = counterTodo != 0;
    // Gun objects are touched only after a move, so until gunChange is first set they keep the
    // visibility the scene gave them.
    if (!gunChange) return;
    for (std::size_t i = 0; i < guns.size(); ++i)
        if (guns[i]) guns[i]->set_active(static_cast<int>(i) == counterTodo);
    gunChange = false;
}

void WeaponSelection::animate(const char* clip) {
    if (!todo) return;
    if (auto* a = todo->get_component<eng::Animation>()) a->play(clip);
}

// A finger cannot move the carousel past its ends (the frame step locks the buttons), but a binding
// or a script can call these at any time, so the ends are checked here as well.
void WeaponSelection::UpMoveButton() {
    if (counterTodo < 0 || counterTodo >= last_position) {
        warn("carousel already at its last position; not moved");
        return;
    }
    if (audi) audi->play_one_shot(selectSound, 1.0f);
    gunChange = true;
    // The clip depends on the position being left, so it is chosen before the increment: 0 to 1
    // plays "up", 1 to 2 plays "up0-600".
    if (counterTodo == 0) animate("up");
    else if (counterTodo == 1) animate("up0-600");
    counterTodo += 1;
}

void WeaponSelection::DownMoveButton() {
    if (counterTodo <= 0 || counterTodo > last_position) {
        warn("carousel already at its first position; not moved");
        return;
    }
    if (audi) audi->play_one_shot(selectSound, 1.0f);
    gunChange = true;
    // Again chosen by the position being left: 2 to 1 plays "down", 1 to 0 plays "down0-n600".
    if (counterTodo == 2) animate("down");
    else if (counterTodo == 1) animate("down0-n600");
    counterTodo -= 1;
}

}  // namespace game
