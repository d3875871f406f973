#pragma once
// The 3D renderer behind a small interface: the front end hands it one frame's worth of instances
// (a primitive or a model, its placement, colour, picture or pose) with the camera and the light, and
// it draws them: terrains, the sky, the sun's shadows (one filtered shadow map), fog, and debug lines on top.
// Only what is in view is drawn; instances of the same primitive and picture, or of the same model at
// the same level of detail, are drawn together in one instanced call per part, however many there are.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/model.h"
#include "platform/engine/terrain.h"
#include "front/math3d.h"
#include "platform/engine/math.h"

namespace front {

enum class Mesh { Box, Sphere, Cylinder, Plane, Count };

struct Instance {
    Mesh mesh = Mesh::Box;
    Mat4 model;          // unit primitive (edge 1, centred) to world
    eng::Color color;
    unsigned texture = 0;  // 0: untextured
    eng::Vec2 texture_repeat{1, 1};
    bool unlit = false;
};

// A model drawn at a placement, skinned on the GPU with its pose's palette.
struct ModelInstance {
    std::shared_ptr<const eng::Model> model;
    eng::Affine world;                       // model space to world
    eng::Color tint;
    const eng::Affine* palette = nullptr;    // the pose, valid while the frame is drawn; nullptr: the rest pose
    bool unlit = false;
};

// A terrain drawn at a placement: its grid, lit and fogged as the world is, its four pictures blended
// by the grid's shares and repeated every layer_size metres of the world's x and z.
struct TerrainInstance {
    std::shared_ptr<const eng::HeightField> field;
    eng::Vec2 size;
    Mat4 model;                 // terrain space (the grid centred on its origin) to world
    unsigned layers[4] = {};    // textures; 0: plain white
    float layer_size = 4;
    eng::Color color;
};

// A line drawn over the world without depth test (colliders, navigation, sight rays).
struct DebugLine {
    eng::Vec3 from, to;
    eng::Color color{1, 1, 0, 1};
};

struct WorldFrame {
    Mat4 view;
    Mat4 projection;
    eng::Vec3 eye;
    eng::Vec3 sun_direction{0.3f, -1, 0.4f};  // where the light travels
    eng::Color sun_color{1, 1, 1, 1};
    eng::Color ambient{0.3f, 0.3f, 0.3f, 1};
    eng::Color sky_color{0.5f, 0.7f, 0.9f, 1};
    eng::Color fog_color{0.6f, 0.7f, 0.8f, 1};
    float fog_start = 40;
    float fog_end = 160;  // at or below fog_start: no fog
    std::vector<Instance> instances;
    std::vector<ModelInstance> models;
    std::vector<TerrainInstance> terrains;
    std::vector<DebugLine> lines;
    bool shadows = true;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Clears to the sky colour and draws the world into a viewport of width x height pixels.
    virtual void draw(const WorldFrame& frame, int width, int height) = 0;
    // Draw calls the last draw() made, and the triangles it drew in the camera's view.
    virtual int draw_calls() const = 0;
    virtual std::size_t triangles() const = 0;
};

// The OpenGL renderer (3.3 core, or ES 3.0: its shaders pick their prelude from the context); needs a
// current context. nullptr with error when its shaders fail. warn hears of model pictures it cannot decode.
std::unique_ptr<Renderer> make_gl_renderer(std::string& error, std::function<void(const std::string&)> warn = {});

}  // namespace front
