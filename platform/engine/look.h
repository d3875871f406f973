#pragma once
// What the desktop front end draws of the world: the looks of scene objects, the camera it views
// through, the scene's light, fog and sky, short-lived objects, and bright flashes (muzzle flashes,
// impacts). The headless engine keeps these as data; nothing here draws.
//
// A look in a scene file or template; every field is optional and shows its default:
//   {"type": "Look", "fields": {
//     "shape": "box",          // "box", "sphere", "capsule", "cylinder" or "plane"
//     "size": [1, 1, 1],       // metres along the object's x, y, z, times the object's scale. box: edge
//                              // lengths; sphere: diameters; capsule and cylinder stand along y with
//                              // size.y their full height and size.x, size.z their diameters; plane lies
//                              // in x-z facing +y, size.y unused. Negative numbers draw as 0.
//     "center": [0, 0, 0],     // the shape's centre in the object's local units, as colliders have it
//     "color": [1, 1, 1, 1],   // [r, g, b] or [r, g, b, a], 0 to 1; multiplies the texture; a < 1 is see-through
//     "texture": null,         // or the name of a "Sprite" of the asset index; its picture is the file
//                              // assets/pictures/<name>.png
//     "texture_repeat": [1, 1],// how often the texture repeats across each face, along u and v (> 0)
//     "unlit": false,          // true: full colour, no shading or fog (flashes, tracers, the sky's sun)
//     "model": "",             // or the name of a model, the file assets/models/<name>.glb (see
//                              // docs/models.md): drawn instead of the shape at the object's placement,
//                              // scaled by the object's scale, in its own colours (color's alpha still
//                              // fades it). A model that cannot be read is said once and the shape, in
//                              // color, is drawn in its place; size and center are the shape's.
//     "model_offset": [0, 0, 0]// where the model's origin sits, in the object's local units
//   }}
// A look's model is posed by the Animator on its object or the nearest ancestor that has one (each state
// shows the model's clip of its name or "clip"), else by a playing Animation whose clip the model has,
// else by the model's own "Idle" clip, looped, when it has one.
// An object is drawn while it is active in the hierarchy and its Look is enabled; an object may carry
// several looks (a soldier's body and head are child objects with one look each).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/math.h"
#include "platform/engine/system.h"
#include "platform/engine/ui.h"

namespace eng {

class Engine;

enum class LookShape { Box, Sphere, Capsule, Cylinder, Plane };
constexpr auto enum_names(LookShape) {
    return std::array{EnumName{"box", 0}, EnumName{"sphere", 1}, EnumName{"capsule", 2}, EnumName{"cylinder", 3},
                      EnumName{"plane", 4}};
}

class Look : public Component {
public:
    LookShape shape = LookShape::Box;
    Vec3 size = Vec3::one();
    Vec3 center;
    Color color;
    std::shared_ptr<const Sprite> texture;
    Vec2 texture_repeat{1, 1};
    bool unlit = false;
    std::string model;
    Vec3 model_offset;

    static void describe(TypeBuilder<Look>& t);
};

// Ties its object to a named node of the model drawn by the nearest ancestor's look. Every frame after
// the model is posed it places its object at the node: the muzzle flash at the gun's muzzle, a held
// object in the hand. A turning attachment works the other way: the node turns as its object has
// turned since the first frame (relative to the model's object), so a rotor the game spins turns the
// model's rotor; the clips' keys for that node are then left out.
//   {"type": "Attachment", "fields": {"node": "Muzzle"}}
//   {"type": "Attachment", "fields": {"node": "Rotor", "turns_node": true}}
// Without such a model or node the object stays where it is, or the node as the clips pose it (said once).
class Attachment : public Component {
public:
    std::string node;
    bool turns_node = false;

    static void describe(TypeBuilder<Attachment>& t);

private:
    friend class Models;
    // The object's rotation relative to the model's object when the node was first turned.
    std::optional<Quat> start_;
};

// The view the front end draws through. Of the enabled cameras on active objects the one with the
// highest priority is viewed; among equals the one created last (a cut scene's camera switched on over
// the player's). With none, an active object tagged "MainCamera" is viewed with the defaults.
//   {"type": "Camera", "fields": {"field_of_view": 60, "near_clip": 0.1, "far_clip": 1000, "priority": 0}}
// field_of_view is the vertical angle in degrees, drawn clamped to 1..179; the clip distances are drawn
// clamped to a near of at least 0.01 and a far beyond the near.
class Camera : public Component {
public:
    float field_of_view = 60;
    float near_clip = 0.1f;
    float far_clip = 1000;
    int priority = 0;

    static void describe(TypeBuilder<Camera>& t);
};

// The scene's light, fog and sky; the first enabled one on an active object counts. The sun shines along
// its object's forward direction.
//   {"type": "Lighting", "fields": {"sky_color": [0.55, 0.7, 0.9], "ambient": [0.35, 0.35, 0.4],
//     "sun_color": [1, 0.95, 0.85], "fog_color": [0.6, 0.7, 0.8], "fog_start": 40, "fog_end": 160}}
// Fog blends linearly from fog_start to fog_end metres from the camera; fog_end <= fog_start turns it off.
class Lighting : public Component {
public:
    Color sky_color{0.55f, 0.7f, 0.9f, 1};
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    Color sun_color{1, 0.95f, 0.85f, 1};
    Color fog_color{0.6f, 0.7f, 0.8f, 1};
    float fog_start = 40;
    float fog_end = 160;

    static void describe(TypeBuilder<Lighting>& t);
};

enum class ParticleEffect { MuzzleFlash, Smoke, Dust, Sparks, Blood, Explosion, SupplySmoke, Rain, Snow, SandStorm, PolarLight };
constexpr auto enum_names(ParticleEffect) {
    return std::array{EnumName{"muzzle_flash", 0}, EnumName{"smoke", 1},         EnumName{"dust", 2},
                      EnumName{"sparks", 3},       EnumName{"blood", 4},         EnumName{"explosion", 5},
                      EnumName{"supply_smoke", 6}, EnumName{"rain", 7},          EnumName{"snow", 8},
                      EnumName{"sand_storm", 9},   EnumName{"polar_light", 10}};
}

// Short-lived particles the front end draws around its object each time it becomes active: a burst at
// the start and a stream while it runs, thrown along the object's forward direction and spread, rising
// or falling as the effect does. Weather (rain, snow, sand storm) fills the air around the eye while
// the object is active; polar light waves in the sky beyond it. Headless runs keep only the start time.
//   {"type": "ParticleEmitter", "fields": {"effect": "dust", "burst": -1, "rate": -1, "seconds": 0, "scale": 1}}
// burst and rate (particles per second) of -1 take the effect's own; seconds of 0 streams for as long
// as the object is active; scale sizes the whole effect.
class ParticleEmitter : public Component {
public:
    ParticleEffect effect = ParticleEffect::Smoke;
    int burst = -1;
    float rate = -1;
    float seconds = 0;
    float scale = 1;

    // Game time of the latest start, or a negative number before the first.
    double started_at() const { return started_; }
    // Dice of this start: another start throws its particles otherwise.
    std::uint32_t seed() const { return seed_; }

    void on_enabled() override;
    static void describe(TypeBuilder<ParticleEmitter>& t);

private:
    double started_ = -1;
    std::uint32_t seed_ = 0;
};

// Destroys its object the given game seconds after it first becomes active (tracers, impact marks).
//   {"type": "Lifetime", "fields": {"seconds": 0.1}}
class Lifetime : public Component {
public:
    float seconds = 1;

    void on_first_active() override;
    static void describe(TypeBuilder<Lifetime>& t);
};

// A bright, short-lived glow at a world point that no object stands for (the player's muzzle flash).
struct Flash {
    Vec3 position;
    float size = 0.2f;  // diameter in metres
    Color color{1, 0.85f, 0.4f, 1};
    double until = 0;   // unscaled clock
};

// The flashes still glowing; the front end draws them as unlit spheres.
class Flashes : public System {
public:
    const std::vector<Flash>& live() const { return flashes_; }
    void add(Flash f) { flashes_.push_back(f); }
    // Drops the flashes whose time is over.
    void expire(double now);
    void frame(float) override;

    Engine* engine = nullptr;

private:
    std::vector<Flash> flashes_;
};

// Lines drawn over the world for one displayed frame (colliders, navigation, sight rays): whoever wants
// them adds them every frame; the front end takes them when it draws, and headless runs drop them.
class DebugLines : public System {
public:
    struct Line {
        Vec3 from, to;
        Color color{1, 1, 0, 1};
    };
    void add(Vec3 from, Vec3 to, Color color = {1, 1, 0, 1}) {
        if (lines_.size() < max_lines) lines_.push_back({from, to, color});
    }
    // The lines added since the last take, which empties the list.
    std::vector<Line> take() const { return std::exchange(lines_, {}); }
    void frame(float) override {
        if (lines_.size() >= max_lines) lines_.clear();  // nobody draws them (headless): do not hoard
    }
    static constexpr std::size_t max_lines = 65536;

private:
    mutable std::vector<Line> lines_;
};
// The engine's debug lines, added on first use.
DebugLines& debug_lines(Engine& engine);

// Shows a flash for seconds of unscaled time; the engine's flash list is added on first use.
void flash(Engine& engine, Vec3 position, float size, Color color, float seconds = 0.06f);
Flashes& flashes(Engine& engine);

// The camera the front end views through (see Camera), or nullptr when the scene has none.
const Camera* active_camera(const Engine& engine);
// The object it views from: the active camera's, or the "MainCamera"-tagged object, or nullptr.
const Object* view_object(const Engine& engine);

// Registers Look, Attachment, Camera, Lighting, Lifetime and ParticleEmitter.
void register_look_components();

}  // namespace eng
