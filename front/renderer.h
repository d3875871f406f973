#pragma once
// The 3D renderer behind a small interface: the front end hands it one frame's worth of instances
// (a primitive, its placement, colour and picture) with the camera and the light, and it draws them.
// Instances of the same primitive and picture are drawn together in one instanced call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Clears to the sky colour and draws the world into a viewport of width x height pixels.
    virtual void draw(const WorldFrame& frame, int width, int height) = 0;
    // Draw calls the last draw() made.
    virtual int draw_calls() const = 0;
};

// The OpenGL 3.3 core renderer; needs a current context. nullptr with error when its shaders fail.
std::unique_ptr<Renderer> make_gl_renderer(std::string& error);

}  // namespace front
