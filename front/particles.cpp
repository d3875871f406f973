/*
 * Turns particle emitters into instances for the frame without keeping any particle between
 * frames. A particle's place, size and colour are worked out afresh from the clock, the emitter
 * and a hash of its seed, so the same inputs give the same picture. add_particles picks the path
 * by effect: emit for bursts and streams, weather for a box around the eye, polar_light for the
 * bands in the sky. The first two go through Sink, which drops what would not show and shapes the
 * rest.
 */
#include "front/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/look.h"

namespace front {

namespace {

using eng::Color;
using eng::ParticleEffect;
using eng::Vec3;

enum class Form { Box, Facing, Ball };

// In emit, size0 and color0 hold at birth and turn into size1 and color1 by the end of life. A
// spread between 0 and 1 opens a cone around forward.
struct Kind {
    float life;        // seconds a particle lives
    float speed;       // metres per second at birth
    float spread;      // 0: along the emitter's forward; 1: any direction of the half above; 2: any direction
    float gravity;     // metres per second squared, downwards (negative rises)
    float size0, size1;
    Color color0, color1;
    Form form;
    bool unlit;
    int burst;         // particles when it starts, unless the emitter says
    float rate;        // particles per second while it runs, unless the emitter says
};

// What each effect looks like.
const Kind& kind_of(ParticleEffect e) {
    // The rows stand in the order of ParticleEffect, whose value is the index below; a new effect
    // needs its row at the matching place.
    static const Kind kinds[] = {
        /* MuzzleFlash */ {0.07f, 4, 0.25f, 0, 0.16f, 0.05f, {1, 0.9f, 0.5f, 1}, {1, 0.55f, 0.1f, 0.9f}, Form::Box, true, 8, 0},
        /* Smoke */ {2.2f, 0.5f, 0.35f, -0.4f, 0.3f, 1.8f, {0.45f, 0.45f, 0.45f, 0.55f}, {0.6f, 0.6f, 0.6f, 0}, Form::Facing, true, 0, 8},
        /* Dust */ {0.9f, 2.2f, 1, 5, 0.1f, 0.55f, {0.62f, 0.55f, 0.42f, 0.8f}, {0.7f, 0.62f, 0.5f, 0}, Form::Facing, true, 14, 0},
        /* Sparks */ {0.35f, 6, 1, 9.8f, 0.05f, 0.02f, {1, 0.95f, 0.6f, 1}, {1, 0.45f, 0.1f, 1}, Form::Box, true, 16, 0},
        /* Blood */ {0.6f, 2.2f, 1, 9.8f, 0.11f, 0.06f, {0.6f, 0.02f, 0.02f, 1}, {0.35f, 0, 0, 0.9f}, Form::Box, false, 26, 0},
        /* Explosion: the fire ball; its debris and smoke follow below */
        {0.5f, 7, 2, -1, 0.8f, 2.8f, {1, 0.85f, 0.4f, 0.9f}, {1, 0.3f, 0.05f, 0}, Form::Ball, true, 24, 0},
        /* SupplySmoke: the drop's green marker smoke */
        {5, 1.4f, 0.25f, -0.2f, 0.5f, 3.2f, {0.35f, 0.85f, 0.3f, 0.65f}, {0.6f, 0.75f, 0.6f, 0}, Form::Facing, true, 0, 14},
        /* Rain */ {1.6f, 12, 0, 0, 0.03f, 0.03f, {0.78f, 0.82f, 0.92f, 0.7f}, {0.78f, 0.82f, 0.92f, 0.7f}, Form::Box, true, 0, 900},
        /* Snow */ {9, 1.1f, 0, 0, 0.07f, 0.07f, {1, 1, 1, 0.95f}, {1, 1, 1, 0.95f}, Form::Box, true, 0, 70},
        /* SandStorm */ {4, 9, 0, 0, 2.5f, 4, {0.8f, 0.68f, 0.45f, 0.3f}, {0.8f, 0.68f, 0.45f, 0}, Form::Facing, true, 0, 70},
        /* PolarLight */ {8, 0.4f, 0, 0, 18, 26, {0.3f, 1, 0.5f, 0.0f}, {0.6f, 0.3f, 1, 0.0f}, Form::Facing, true, 0, 2.5f},
    };
    return kinds[static_cast<int>(e)];
}

// Small fast hash to unit numbers: the same emitter, particle and salt give the same dice.
float dice(std::uint32_t seed, std::uint32_t i, std::uint32_t salt) {
    std::uint32_t h = seed * 0x9E3779B1u ^ (i + 0x7F4A7C15u) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // 24 bits fit a float exactly, so the result starts at 0 and never reaches 1.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct Sink {
    WorldFrame& frame;
    Vec3 eye;
    void add(Form form, Vec3 at, float size, Color color, bool unlit, Vec3 stretch = {1, 1, 1}) {
        // The negated test also drops a size that is not a number.
        if (!(size > 0) || color.a <= 0.003f) return;
        Instance i;
        i.color = color;
        i.unlit = unlit;
        if (form == Form::Ball) {
            i.mesh = Mesh::Sphere;
            i.model = trs(at, eng::Quat::identity(), Vec3::one() * size);
        } else if (form == Form::Facing) {
            // A square turned to the eye: the plane's +y turned onto the view direction.
            const Vec3 to_eye = (eye - at).normalized();
            // The right-hand turn comes first: a quarter turn about x brings the plane's +y to +z,
            // then the look rotation points +z at the eye. A particle exactly at the eye has no
            // direction and takes forward.
            const eng::Quat face = eng::Quat::look_rotation(to_eye.length_squared() > 0 ? to_eye : Vec3::forward()) *
                                   eng::Quat::angle_axis(90, Vec3::right());
            i.mesh = Mesh::Plane;
            i.model = trs(at, face, {size, 1, size});
        } else {
            i.mesh = Mesh::Box;
            i.model = trs(at, eng::Quat::identity(), eng::scale(stretch, Vec3::one() * size));
        }
        frame.instances.push_back(i);
    }
};

// A particle's direction from its dice: along forward, spread over a cone, the upper half or all around.
Vec3 direction(const Kind& k, Vec3 forward, std::uint32_t seed, std::uint32_t i) {
    const float u = dice(seed, i, 1), v = dice(seed, i, 2);
    const float theta = 2 * 3.14159265f * u;
    Vec3 d;
    if (k.spread >= 2) {
        // An evenly drawn height with its matching circle radius spreads the directions evenly
        // over the sphere; drawing two angles would crowd them at the poles.
        const float z = 2 * v - 1, r = std::sqrt(std::max(0.0f, 1 - z * z));
        d = {r * std::cos(theta), z, r * std::sin(theta)};
    } else if (k.spread >= 1) {
        const float y = v, r = std::sqrt(std::max(0.0f, 1 - y * y));
        d = {r * std::cos(theta), y, r * std::sin(theta)};
    } else {
        // Close to vertical, the cross product with up shrinks towards zero, so the x axis serves
        // as the side instead.
        const Vec3 side = std::fabs(forward.y) > 0.9f ? Vec3::right() : eng::cross(Vec3::up(), forward).normalized();
        const Vec3 up = eng::cross(forward, side);
        // The sideways push is at most spread against a forward of 1: 0.25 gives a cone of about
        // 14 degrees to either side, and 0 goes straight along forward.
        d = (forward + (side * std::cos(theta) + up * std::sin(theta)) * (k.spread * v)).normalized();
    }
    return d;
}

// Particles thrown from the emitter: a burst at the start and a stream while it runs.
void emit(Sink& sink, const Kind& k, const eng::ParticleEmitter& e, double now, float scale, std::uint32_t salt,
          bool own_counts = false) {
    const eng::Object& o = e.object();
    const Vec3 origin = o.position(), forward = o.forward();
    const double start = e.started_at();
    const double age = now - start;
    if (age < 0) return;
    // A negative count on the emitter means the kind's own. own_counts passes over the emitter's
    // numbers, so a burst set for an explosion changes its fire ball but not its debris and smoke.
    const int burst = e.burst >= 0 && !own_counts ? e.burst : k.burst;
    const float rate = e.rate >= 0 && !own_counts ? e.rate : k.rate;
    const std::uint32_t seed = e.seed() ^ salt;
    auto draw = [&](std::uint32_t i, double born) {
        const float t = static_cast<float>(now - born);
        // Lives run from 0.75 to 1.25 of the kind's, which is why the stream below looks back by
        // k.life * 1.25.
        const float life = k.life * (0.75f + 0.5f * dice(seed, i, 3));
        if (t < 0 || t > life) return;
        const float f = t / life;
        const float speed = k.speed * (0.5f + dice(seed, i, 4)) * scale;
        // The flight is solved directly, with no stepping: gravity 9.8 puts a particle 4.9 below
        // its straight path after one second. The origin is the emitter's present one, so
        // particles in flight move along with it.
        const Vec3 at = origin + direction(k, forward, seed, i) * (speed * t) + Vec3{0, -0.5f * k.gravity * t * t, 0};
        sink.add(k.form, at, (k.size0 + (k.size1 - k.size0) * f) * scale, mix(k.color0, k.color1, f), k.unlit);
    };
    for (int i = 0; i < std::min(burst, 256); ++i) draw(static_cast<std::uint32_t>(i), start);
    if (rate > 0) {
        const double until = e.seconds > 0 ? std::min(now, start + e.seconds) : now;
        // Particle n is born at start + n / rate, so those too old to be alive are skipped by
        // number. Smoke at 8 a second, 10 seconds in, begins at (10 - 2.75) * 8 = 58 and ends at
        // 80.
        const double first = std::max(0.0, (now - start - k.life * 1.25) * rate);
        const double last = (until - start) * rate;
        // Numbers from 1000 keep the stream's dice apart from the burst's, which stop at 255.
        for (double n = std::ceil(first); n <= last && n - std::ceil(first) < 400; n += 1)
            draw(static_cast<std::uint32_t>(1000 + static_cast<long>(n)), start + n / rate);
    }
}

// Weather fills a box around the eye, wrapped so that it never runs out.
void weather(Sink& sink, const Kind& k, ParticleEffect effect, const eng::ParticleEmitter& e, double now) {
    const std::uint32_t seed = e.seed();
    // Here rate is the number of particles present at once, and six times that for snow: 70 gives
    // 420.
    const int count = static_cast<int>((e.rate >= 0 ? e.rate : k.rate) * (effect == ParticleEffect::Snow ? 6 : 1));
    const float half = effect == ParticleEffect::SandStorm ? 30 : 18, height = 16;
    const Vec3 eye = sink.eye;
    // Brings v into the span from around - h to around + h by whole steps of 2h; the second fmod
    // is there for negative remainders. With around 0 and h 18, -30 becomes 6.
    auto wrap = [](float v, float around, float h) { return around - h + std::fmod(std::fmod(v - (around - h), 2 * h) + 2 * h, 2 * h); };
    for (int i = 0; i < std::min(count, 3000); ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        const float t = static_cast<float>(now) + dice(seed, n, 5) * k.life;
        // Places are fixed in the world before they are wrapped, so a moving eye passes through
        // the weather instead of dragging it along.
        float x = dice(seed, n, 1) * 200, z = dice(seed, n, 2) * 200, y = dice(seed, n, 3) * 200;
        switch (effect) {
            case ParticleEffect::Rain: y -= k.speed * t; break;
            case ParticleEffect::Snow:
                y -= k.speed * t;
                x += 0.4f * std::sin(t * 1.3f + static_cast<float>(i));
                break;
            case ParticleEffect::SandStorm: x += k.speed * t; break;
            default: break;
        }
        const Vec3 at{wrap(x, eye.x, half), wrap(y, eye.y + 4, height * 0.5f), wrap(z, eye.z, half)};
        if (effect == ParticleEffect::Rain) sink.add(Form::Box, at, k.size0, k.color0, true, {1, 25, 1});
        else if (effect == ParticleEffect::Snow) sink.add(Form::Box, at, k.size0, k.color0, true);
        else {
            // These particles have no end of life, so the size swings between size0 and size1
            // instead.
            const float pulse = 0.5f + 0.5f * std::sin(t * 0.7f + static_cast<float>(i));
            sink.add(Form::Facing, at, k.size0 + (k.size1 - k.size0) * pulse, k.color0, true);
        }
    }
}

// Green and violet curtains high in the night sky, waving slowly.
void polar_light(Sink& sink, const eng::ParticleEmitter& e, double now) {
    for (int band = 0; band < 24; ++band) {
        const float a = static_cast<float>(band) * 0.26f;
        // Neighbouring bands are 0.4 out of phase, so the wave travels along the curtain.
        const float t = static_cast<float>(now) * 0.2f + static_cast<float>(band) * 0.4f;
        const Vec3 at = e.object().position() + Vec3{-60 + 5.0f * static_cast<float>(band), 55 + 6 * std::sin(t), 120 + 20 * std::sin(a + t)};
        const float glow = 0.18f + 0.12f * std::sin(t * 1.7f);
        const Color c = band % 3 == 2 ? Color{0.65f, 0.35f, 1, glow} : Color{0.25f, 1, 0.55f, glow};
        Instance i;
        i.mesh = Mesh::Plane;
        i.unlit = true;
        i.color = c;
        i.model = trs(at, eng::Quat::from_euler({-90 + 10 * std::sin(t), 0, 0}), {6, 1, 40});
        sink.frame.instances.push_back(i);
    }
}

}  // namespace

void add_particles(WorldFrame& frame, const eng::Engine& engine, eng::Vec3 eye) {
    Sink sink{frame, eye};
    const double now = engine.clock().time;
    for (const eng::ParticleEmitter* e : engine.find_components<eng::ParticleEmitter>()) {
        if (!e->enabled() || e->started_at() < 0) continue;
        const ParticleEffect effect = e->effect;
        const Kind& k = kind_of(effect);
        const float scale = std::max(0.0f, e->scale);
        switch (effect) {
            case ParticleEffect::Rain:
            case ParticleEffect::Snow:
            case ParticleEffect::SandStorm: weather(sink, k, effect, *e, now); break;
            case ParticleEffect::PolarLight: polar_light(sink, *e, now); break;
            case ParticleEffect::Explosion: {
                emit(sink, k, *e, now, scale, 0);
                // Debris thrown high and falling back, and the smoke that stays.
                static const Kind debris{1.6f, 11, 1, 9.8f, 0.22f, 0.18f, {0.25f, 0.22f, 0.2f, 1}, {0.2f, 0.18f, 0.16f, 1},
                                         Form::Box, false, 30, 0};
                static const Kind smoke{4.5f, 2.5f, 1, -0.6f, 1.2f, 5, {0.2f, 0.19f, 0.18f, 0.7f}, {0.45f, 0.45f, 0.45f, 0},
                                        Form::Ball, true, 30, 0};
                // The salts give the layers different dice; with the same one, debris and smoke
                // would fly off in the same directions.
                emit(sink, debris, *e, now, scale, 0x51u, true);
                emit(sink, smoke, *e, now, scale, 0xA3u, true);
                break;
            }
            default: emit(sink, k, *e, now, scale, 0);
        }
    }
}

}  // namespace front
