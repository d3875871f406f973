// The world's look components, the flash list, and which camera the front end views through.
#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/look.h"

namespace eng {

void Look::describe(TypeBuilder<Look>& t) {
    t.name("Look");
    t.field("shape", &Look::shape);
    t.field("size", &Look::size);
    t.field("center", &Look::center);
    t.field("color", &Look::color);
    t.field("texture", &Look::texture);
    t.field("texture_repeat", &Look::texture_repeat);
    t.field("unlit", &Look::unlit);
    t.field("model", &Look::model);
    t.field("model_offset", &Look::model_offset);
}

void Attachment::describe(TypeBuilder<Attachment>& t) {
    t.name("Attachment");
    t.field("node", &Attachment::node);
    t.field("turns_node", &Attachment::turns_node);
    t.state("start", &Attachment::start_);
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.name("Camera");
    t.field("field_of_view", &Camera::field_of_view);
    t.field("near_clip", &Camera::near_clip);
    t.field("far_clip", &Camera::far_clip);
    t.field("priority", &Camera::priority);
}

void Lighting::describe(TypeBuilder<Lighting>& t) {
    t.name("Lighting");
    t.field("sky_color", &Lighting::sky_color);
    t.field("ambient", &Lighting::ambient);
    t.field("sun_color", &Lighting::sun_color);
    t.field("fog_color", &Lighting::fog_color);
    t.field("fog_start", &Lighting::fog_start);
    t.field("fog_end", &Lighting::fog_end);
}

void Lifetime::describe(TypeBuilder<Lifetime>& t) {
    t.name("Lifetime");
    t.field("seconds", &Lifetime::seconds);
}

void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& t) {
    t.name("ParticleEmitter");
    t.field("effect", &ParticleEmitter::effect);
    t.field("burst", &ParticleEmitter::burst);
    t.field("rate", &ParticleEmitter::rate);
    t.field("seconds", &ParticleEmitter::seconds);
    t.field("scale", &ParticleEmitter::scale);
    t.state("started", &ParticleEmitter::started_);
    t.state("seed", &ParticleEmitter::seed_);
}

// Runs at each enabling, so switching the emitter off and on restarts its time and gives it a seed
// for the new frame.
void ParticleEmitter::on_enabled() {
    started_ = engine().clock().time;
    // The same object started at the same moment throws the same particles, on every machine.
    std::uint32_t h = 2166136261u;
    // This is the FNV-1a hash of the path. The cast to unsigned char gives bytes above 127 the
    // same value whether char is signed or not, which differs between platforms.
    for (char c : object().path()) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // Mixing in the frame varies the seed between enablings. At frame 0 the product is 0 and the
    // seed is the path hash alone; two objects with the same path enabled in the same frame share
    // a seed.
    seed_ = h ^ static_cast<std::uint32_t>(engine().clock().frame * 2654435761u);
}

// Negative seconds become 0, and so does NaN because of the argument order of max. A delay of 0
// queues the object for the next flush_destroyed.
void Lifetime::on_first_active() { engine().destroy(&object(), std::max(0.0f, seconds)); }

void Flashes::expire(double now) {
    std::erase_if(flashes_, [now](const Flash& f) { return f.until <= now; });
}

// Must read the same unscaled clock that flash() stamps with, or flashes would end at the wrong
// time. Without an engine nothing expires.
void Flashes::frame(float) {
    if (engine) expire(engine->clock().unscaled_time);
}

// Creates the system on first use. The reference is taken before the move, which empties f but
// leaves the object at the same address.
Flashes& flashes(Engine& engine) {
    if (auto* f = engine.system<Flashes>()) return *f;
    auto f = std::make_unique<Flashes>();
    f->engine = &engine;
    Flashes& ref = *f;
    engine.add_system(std::move(f));
    return ref;
}

DebugLines& debug_lines(Engine& engine) {
    if (auto* d = engine.system<DebugLines>()) return *d;
    auto d = std::make_unique<DebugLines>();
    DebugLines& ref = *d;
    engine.add_system(std::move(d));
    return ref;
}

void flash(Engine& engine, Vec3 position, float size, Color color, float seconds) {
    // The end time is absolute: a flash of 0.5 seconds made at 12.0 lasts until 12.5 and goes in
    // the first frame that reaches it.
    flashes(engine).add({position, size, color, engine.clock().unscaled_time + seconds});
}

const Camera* active_camera(const Engine& engine) {
    const Camera* best = nullptr;
    // With >=, a tie goes to the later camera: priorities 0, 5, 5 pick the third. Disabled cameras
    // are passed over, and the result is null if none is left.
    for (const Camera* c : engine.find_components<Camera>())
        if (c->enabled() && (!best || c->priority >= best->priority)) best = c;
    return best;
}

// The tagged fallback need not carry a Camera, and the result is null when no active object has
// the tag either.
const Object* view_object(const Engine& engine) {
    if (const Camera* c = active_camera(engine)) return &c->object();
    return engine.find_with_tag("MainCamera");
}

void register_look_components() {
    register_type<Look>();
    register_type<Attachment>();
    register_type<Camera>();
    register_type<Lighting>();
    register_type<Lifetime>();
    register_type<ParticleEmitter>();
}

}  // namespace eng
