/*
 * Moves whatever enters to the partner pad and leaves a note there, so that the landing, which
 * sets off the partner's own trigger, is not taken for a new visit. A pad's arrival list is
 * therefore filled by another pad, and pruned by its own enter and exit events.
 */
#include "game/extras/teleport_pad.h"

#include <algorithm>

#include "platform/engine/navigation.h"

namespace game {

void TeleportPad::describe(eng::TypeBuilder<TeleportPad>& t) {
    t.name("TeleportPad");
    t.field("identifier", &TeleportPad::identifier);
    t.state("arrived", &TeleportPad::arrived_);
}

eng::Object& TeleportPad::traveller(eng::Collider& entrant) {
    for (eng::Object* o = &entrant.object(); o; o = o->parent())
        if (o->get_component<eng::RigidBody>() || o->get_component<eng::CharacterBody>() || o->get_component<eng::NavAgent>())
            return *o;
    return entrant.object();
}

TeleportPad* TeleportPad::partner() const {
    // With three or more pads sharing an identifier, the first other one in the engine's list is
    // taken.
    for (TeleportPad* pad : engine().find_components<TeleportPad>())
        if (pad != this && pad->identifier == identifier) return pad;
    return nullptr;
}

void TeleportPad::on_trigger_enter(eng::Collider& other) {
    eng::Object& who = traveller(other);
    // Drops arrivals whose object is gone or that are older than one second: an entry at 1.5
    // seconds counts as a new visit.
    std::erase_if(arrived_, [&](const Arrival& a) { return !a.who || engine().time() - a.time > landing_seconds; });
    if (std::any_of(arrived_.begin(), arrived_.end(), [&](const Arrival& a) { return a.who.get() == &who; })) return;
    TeleportPad* to = partner();
    if (!to) {
        warn_once("no other pad with the identifier \"" + identifier + "\"; whatever enters stays");
        return;
    }
    // Noted before the move, so the record already exists when the partner's trigger reports the
    // entry.
    to->arrived_.push_back({&who, engine().time()});
    who.set_position(to->object().position() + eng::Vec3{0, arrival_height, 0});
}

void TeleportPad::on_trigger_exit(eng::Collider& other) {
    eng::Object& who = traveller(other);
    // Leaving ends the landing, so coming back in teleports again even within the second.
    std::erase_if(arrived_, [&](const Arrival& a) { return !a.who || a.who.get() == &who; });
}

}  // namespace game
