/*
 * Turns the engine's live objects into the flat lists one frame is drawn from. gather_world
 * settles the camera first, then appends looks, terrains, particles, debug lines and flashes to a
 * single WorldFrame. Each enabled look goes through add_look, which tries add_model and falls back
 * to instances of basic meshes. A posed model's palette is borrowed from its pose, not copied, so
 * the frame has to be used before that pose changes or goes away.
 */
#include "front/world_view.h"

#include <algorithm>
#include <cmath>

#include "front/particles.h"
#include "platform/engine/model.h"
#include "platform/engine/look.h"
#include "platform/engine/terrain.h"

namespace front {

namespace {

// A mirrored object has a negative scale; clamping flattens that axis to 0 instead of turning the
// mesh inside out. Size (1, 1, 1) under scale (-2, 1, 1) becomes (0, 1, 1).
eng::Vec3 non_negative(eng::Vec3 v) { return {std::max(0.0f, v.x), std::max(0.0f, v.y), std::max(0.0f, v.z)}; }

// A look with a model that can be had draws the model in its pose; otherwise its shape.
bool add_model(WorldFrame& f, const eng::Look& look, eng::Models* models) {
    if (look.model.empty() || !models) return false;
    const eng::LookPose* pose = models->pose(look);
    // A pose already carries its model, so the store is asked by name only when the look has no
    // pose.
    std::shared_ptr<const eng::Model> model = pose ? pose->model : models->get(look.model);
    if (!model) return false;
    const eng::Object& o = look.object();
    ModelInstance m;
    m.model = std::move(model);
    m.world = eng::Affine::trs(o.transform_point(look.model_offset), o.rotation(), o.lossy_scale());
    m.tint = {1, 1, 1, look.color.a};  // a model keeps its own colours; color is its stand-in shape's
    m.unlit = look.unlit;
    // The palette is handed over only when it has one entry per palette node, so nothing indexes
    // past its end. The count is read through m.model because model was moved from above.
    if (pose && pose->palette.size() == m.model->palette_nodes.size()) m.palette = pose->palette.data();
    f.models.push_back(std::move(m));
    return true;
}

void add_look(WorldFrame& f, const eng::Look& look, Pictures& pictures, eng::Models* models) {
    if (add_model(f, look, models)) return;
    const eng::Object& o = look.object();
    const eng::Vec3 scale = o.lossy_scale();
    const eng::Vec3 size = non_negative(eng::scale(look.size, scale));
    const eng::Quat rotation = o.rotation();
    const eng::Vec3 centre = o.transform_point(look.center);
    Instance base;
    base.color = look.color;
    base.unlit = look.unlit;
    base.texture_repeat = look.texture_repeat;
    if (look.texture) base.texture = pictures.get(look.texture->name).texture;
    // Every part starts as a copy of base and shares the rotation, so the pieces of a capsule
    // match in colour, texture and lighting.
    auto add = [&](Mesh mesh, eng::Vec3 at, eng::Vec3 s) {
        Instance i = base;
        i.mesh = mesh;
        i.model = trs(at, rotation, s);
        f.instances.push_back(i);
    };
    switch (look.shape) {
        case eng::LookShape::Box: add(Mesh::Box, centre, size); break;
        case eng::LookShape::Sphere: add(Mesh::Sphere, centre, size); break;
        case eng::LookShape::Cylinder: add(Mesh::Cylinder, centre, size); break;
        // The look's height is ignored for a plane; the fixed 1 keeps the matrix from collapsing
        // when size.y is 0.
        case eng::LookShape::Plane: add(Mesh::Plane, centre, {size.x, 1, size.z}); break;
        case eng::LookShape::Capsule: {
            // A cylinder between two half-sphere ends; a capsule shorter than it is wide is a ball.
            const float d = std::max(size.x, size.z);
            // Size (1, 3, 1) gives d = 1 and middle = 2: a cylinder 2 high with balls centred 1
            // above and below, 3 in total. Size (2, 1, 2) gives middle = 0, so up is zero and a
            // single ball of (2, 1, 2) is drawn at the centre.
            const float middle = std::max(0.0f, size.y - d);
            const eng::Vec3 up = rotation * eng::Vec3::up() * (middle * 0.5f);
            const eng::Vec3 ball{size.x, std::min(d, size.y), size.z};
            if (middle > 0) add(Mesh::Cylinder, centre, {size.x, middle, size.z});
            add(Mesh::Sphere, centre + up, ball);
            if (middle > 0) add(Mesh::Sphere, centre - up, ball);
            break;
        }
    }
}

void add_terrain(WorldFrame& f, const eng::Terrain& t, Pictures& pictures) {
    const eng::Object& o = t.object();
    TerrainInstance i;
    i.field = t.field();
    i.size = t.size;
    i.model = trs(o.position(), o.rotation(), o.lossy_scale());
    // Only the first four layers are taken. An empty one leaves its slot untouched, so the layers
    // after it keep their index.
    for (std::size_t k = 0; k < t.layers.size() && k < 4; ++k)
        if (t.layers[k]) i.layers[k] = pictures.get(t.layers[k]->name).texture;
    i.layer_size = t.layer_size;
    i.color = t.color;
    f.terrains.push_back(std::move(i));
}

}  // namespace

WorldFrame gather_world(const eng::Engine& engine, Pictures& pictures, float aspect, const ViewShake& shake) {
    WorldFrame f;
    const eng::Object* eye = eng::view_object(engine);
    const eng::Camera* camera = eng::active_camera(engine);
    float fov = 60, near_clip = 0.1f, far_clip = 1000;
    if (camera) {
        // At 0 or 180 degrees the projection has no usable scale, hence the clamp. The far plane
        // is also kept beyond the near one, as equal planes would divide by zero: near 5 with far
        // 2 gives far 5.05.
        fov = std::clamp(camera->field_of_view, 1.0f, 179.0f);
        near_clip = std::max(0.01f, camera->near_clip);
        far_clip = std::max(near_clip * 1.01f, camera->far_clip);
    }
    eng::Vec3 position = eye ? eye->position() : eng::Vec3{0, 1.6f, -10};
    const eng::Quat rotation = eye ? eye->rotation() : eng::Quat::identity();
    const double now = engine.clock().real_time;
    if (now < shake.until) {
        // A quick wobble along the view's own axes, fading out as the vibration ends.
        const float t = static_cast<float>(now * 60.0);
        // The shake has full strength until its last quarter second. With 0.1 s left fade is 0.4,
        // so an amount of 0.04 moves the eye at most 0.016 along each axis.
        const float fade = static_cast<float>(std::min(1.0, (shake.until - now) / 0.25));
        position += rotation * eng::Vec3{std::sin(t * 1.7f), std::cos(t * 2.3f), 0} * (shake.amount * fade);
    }
    // The eye is stored after the shake so that it agrees with the view matrix; add_particles is
    // given the same shaken position.
    f.eye = position;
    f.view = view_from(position, rotation);
    // A zero or negative aspect, as from a window without an area, falls back to a square view.
    f.projection = perspective(fov, aspect > 0 ? aspect : 1, near_clip, far_clip);

    const eng::Lighting* light = nullptr;
    // The first enabled light found wins and the others are ignored. With none, the frame keeps
    // the default light, sky and fog values of WorldFrame.
    for (const eng::Lighting* l : engine.find_components<eng::Lighting>())
        if (!light && l->enabled()) light = l;
    if (light) {
        f.sun_direction = light->object().forward();
        f.sun_color = light->sun_color;
        f.ambient = light->ambient;
        f.sky_color = light->sky_color;
        f.fog_color = light->fog_color;
        f.fog_start = light->fog_start;
        f.fog_end = light->fog_end;
    }
    eng::Models* models = eng::models(engine);
    for (const eng::Look* look : engine.find_components<eng::Look>())
        if (look->enabled()) add_look(f, *look, pictures, models);
    for (const eng::Terrain* t : engine.find_components<eng::Terrain>())
        if (t->enabled()) add_terrain(f, *t, pictures);
    add_particles(f, engine, position);
    if (auto* lines = engine.system<eng::DebugLines>())
        for (const auto& l : lines->take()) f.lines.push_back({l.from, l.to, l.color});
    if (const auto* flashes = engine.system<eng::Flashes>())
        for (const eng::Flash& fl : flashes->live()) {
            // An expired flash may still be in the list, so its end is tested here as well. The
            // test uses unscaled time, while the shake above runs on real time.
            if (fl.until <= engine.clock().unscaled_time) continue;
            Instance i;
            i.mesh = Mesh::Sphere;
            i.model = trs(fl.position, eng::Quat::identity(), eng::Vec3::one() * std::max(0.0f, fl.size));
            i.color = fl.color;
            i.unlit = true;
            f.instances.push_back(i);
        }
    return f;
}

}  // namespace front
