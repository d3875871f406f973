#pragma once
// A player for headless runs and demos. It plays only through the controls a person has: it turns with
// the look component's touch aiming (as the touch-pad drag does), holds the fire button, presses
// reload, and walks with the movement joystick. It aims at the nearest target it can see (an object
// with the target tag and a collider a shot can hurt); while it sees none it walks towards the nearest
// target within its view distance, or looks around when there is none. It holds
// fire while anything else (a civilian, a wall) stands in the line of fire.
//
// Like a person it is not perfect: it fires a reaction time after a target comes into sight, and its
// first aim is off by up to aim_error, which each shot halves. Both are drawn from its own dice, so its
// seed (one per run: the game's --seed) decides how a fight goes and the same seed replays it.
#include <cstdint>
#include <string>

#include "platform/engine/component_type.h"
#include "platform/engine/dice.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics.h"

namespace fps {

class PlayerInput;
class PlayerLook;
class WeaponInventory;
class PlayerBody;

class Autoplay : public eng::Component {
public:
    std::string target_tag = "enemy_soldier";
    float view_distance = 80;
    float aim_tolerance = 1.5f;     // degrees off the aim point at which it fires
    float max_turn = 12;            // degrees per frame, as a quick thumb turns
    float search_turn = 1.5f;       // degrees per frame while nothing is in sight
    float walk_deflection = 0.6f;   // joystick deflection while searching
    float reaction_min = 0.15f;     // seconds from first sight to the first shot, drawn between these
    float reaction_max = 0.45f;
    float aim_error = 0.3f;         // metres at the target the first aim may be off by
    std::uint32_t seed = 1;         // seeds its dice when it is created
    // While false it lets go of every control and leaves the player to someone else (a script, a test).
    bool playing = true;
    // Found in the scene when not set.
    eng::Ref<PlayerInput> input;
    eng::Ref<PlayerLook> look;
    eng::Ref<WeaponInventory> weapons;
    eng::Ref<PlayerBody> body;

    // The object it is aiming at this frame, or nullptr.
    eng::Object* target() const { return target_.get(); }
    void set_playing(bool on);

    void on_created() override;
    void on_frame() override;
    void on_disabled() override;
    static void describe(eng::TypeBuilder<Autoplay>& t);

private:
    struct Sight {
        eng::Object* target = nullptr;
        eng::Vec3 point;
        float distance = 0;
    };
    Sight nearest_visible() const;
    // Nothing but targets in the way of a shot along facing, up to reach.
    bool line_of_fire_clear(const Sight& sight, eng::Vec3 facing, float reach) const;
    // The nearest target within view_distance, seen or not.
    const eng::Object* nearest_target(eng::Vec3 from) const;
    // A solid collider within blocked_distance in front of the body.
    bool blocked_ahead(eng::Vec3 facing) const;
    static constexpr float blocked_distance = 1.5f;
    void release_controls();
    void turn_by(float yaw_degrees, float pitch_degrees);

    eng::Ref<eng::Object> target_;
    bool firing_ = false;
    eng::Dice dice_;
    double react_at_ = 0;   // game time from which it may fire at the present target
    eng::Vec3 aim_offset_;  // where it aims, off the target's part
    int shots_seen_ = 0;    // the current weapon's attacks when last looked at
};

}  // namespace fps
