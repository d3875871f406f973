/*
 * Each frame turns both rotors and sets the body's velocity; trigger contacts are told apart by
 * the name of the object touched. The flight direction comes from the object carrying this
 * component, while dropping and disappearing act on heliCopter.
 */
#include "game/combat/heli_drop_box.h"

namespace game {

void turn_locally(eng::Object& o, eng::Vec3 degrees) {
    // The new turn is the right-hand factor, which makes it act in the object's own frame;
    // swapped, it would turn about the parent's axes.
    o.set_local_rotation(o.local_rotation() * eng::Quat::from_euler(degrees));
}

void HeliDropBox::describe(eng::TypeBuilder<HeliDropBox>& t) {
    t.name("HeliDropBox");
    t.field("smallWings", &HeliDropBox::smallWings);
    t.field("bigWings", &HeliDropBox::bigWings);
    t.field("speed", &HeliDropBox::speed);
    t.field("h_Speed", &HeliDropBox::h_Speed);
    t.field("m_Rigidbody", &HeliDropBox::m_Rigidbody);
    t.field("heliCopter", &HeliDropBox::heliCopter);
}

void HeliDropBox::on_frame() {
    if (eng::Object* w = smallWings.get()) turn_locally(*w, {speed, 0, 0});
    if (eng::Object* w = bigWings.get()) turn_locally(*w, {0, speed, 0});
    // Rewritten every frame, so gravity or a bump cannot build up a drift.
    if (eng::RigidBody* body = m_Rigidbody.get()) body->velocity = object().forward() * h_Speed;
    else warn_once("m_Rigidbody is not set; the helicopter does not fly");
}

void HeliDropBox::on_trigger_enter(eng::Collider& other) {
    const std::string& marker = other.object().name();
    const bool drop = marker == "BoxDrop";
    const bool gone = marker == "DestroyHeli";
    if (!drop && !gone) return;
    eng::Object* heli = heliCopter.get();
    if (!heli) {
        warn_once("heliCopter is not set; it neither drops a box nor disappears");
        return;
    }
    if (drop) {
        engine().log().info("drop box");
        if (heli->child_count() == 0) {
            warn("\"" + heli->path() + "\" carries no box");
        } else {
            eng::Object* box = heli->child(0);
            box->set_active(true);
            // Once detached, the box no longer vanishes with heliCopter, and a later BoxDrop
            // contact takes whichever child is then first.
            box->set_parent(nullptr, true);
        }
    }
    if (gone) heli->set_active(false);
}

}  // namespace game
