/*
 * Controls how fast the body falls and what follows its landing. The pointer handlers store the
 * button state in boost, and on_frame turns that state into drag on the object's RigidBody; a
 * collision with the terrain then picks the next step from the saved "SelectedLevel".
 */
#include "game/cutscenes/removeable_script.h"

#include "game/shared/scene_table.h"
#include "platform/engine/animation.h"

namespace game {

void RemoveableScript::describe(eng::TypeBuilder<RemoveableScript>& t) {
    t.name("RemoveableScript");
    t.field("parachute", &RemoveableScript::parachute);
    t.runtime("boost", &RemoveableScript::boost);
    t.op("OnPointerDown", &RemoveableScript::OnPointerDown);
    t.op("OnPointerUp", &RemoveableScript::OnPointerUp);
}

void RemoveableScript::set_drag(float drag) {
    // Does nothing while the object has no body; CutSceneController adds one to the jumper at the
    // jump.
    if (auto* body = object().get_component<eng::RigidBody>()) body->drag = drag;
}

void RemoveableScript::on_frame() { set_drag(boost ? 0.3f : 1.0f); }

void RemoveableScript::OnPointerDown() {
    // Applied at once as well, without waiting for the next on_frame.
    set_drag(0.3f);
    boost = true;
    engine().log().info("OnPointerDown called.");
}

void RemoveableScript::OnPointerUp() {
    set_drag(1.0f);
    boost = false;
    engine().log().info("OnPointerUp called.");
}

void RemoveableScript::on_collision_enter(const eng::Collision& c) {
    if (!c.object || !c.object->compare_tag("Terrain")) return;
    if (eng::Object* flyer = engine().find_with_tag("Flyer"); flyer && flyer->child_count() > 0) {
        if (auto* animator = flyer->child(0)->get_component<eng::Animator>()) {
            // The animator is switched on before its parameters are set.
            animator->set_enabled(true);
            animator->set_bool("idle", true);
            animator->set_bool("jump", true);
        }
    }
    if (engine().prefs().get_int("SelectedLevel") != 0) {
        scene_table::load(engine(), scene_table::level_loading);
    } else if (eng::Object* canvas = engine().find("Canvas"); canvas && canvas->child_count() > 4) {
        canvas->child(4)->set_active(true);
    }
}

}  // namespace game
