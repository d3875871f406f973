// The OpenGL renderer: a shadow pass from the sun into one depth map, then the world (shapes instanced by
// primitive and picture, models instanced by model and level of detail and skinned from one palette
// texture, terrains with their pictures blended) lit by the sun and ambient light with linear fog, the
// sky behind it, and debug lines over it.
#include "front/gl.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "front/model_cache.h"
#include "front/terrain_cache.h"
#include "front/renderer.h"

namespace front {

namespace {

// The layout is what upload() describes to OpenGL: position at float 0, normal at float 3, texture
// coordinates at float 6, 32 bytes per vertex. A field added, moved or resized here needs the same
// change in upload()'s attrib calls and in the shader's locations 0 to 2.
struct Vertex {
    float px, py, pz, nx, ny, nz, u, v;
};

// Indices are taken three at a time as triangles, each wound so that (second - first) x (third -
// first) points out of the solid. draw() culls back faces by that rule, so a triangle listed the
// other way round vanishes from the outside.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// A quad facing along normal n, spanned by a (u) and b (v) with a x b along n.
void add_face(MeshData& m, eng::Vec3 centre, eng::Vec3 a, eng::Vec3 b, eng::Vec3 n) {
    // Indices count from the vertices already in m, so several faces can share one mesh: the
    // second face of a box starts at vertex 4 and gets 4, 5, 6, 4, 6, 7.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    // a and b are half edges, so the quad measures 2a by 2b. The first triangle's edges are 2a and
    // 2a + 2b, whose cross product is 4(a x b): that is why a x b has to lie along n.
    const eng::Vec3 corners[4] = {centre - a - b, centre + a - b, centre + a + b, centre - a + b};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        m.vertices.push_back({corners[i].x, corners[i].y, corners[i].z, n.x, n.y, n.z, uv[i][0], uv[i][1]});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A unit cube around the origin, with four vertices of its own per face (24 in all) so that each
// face keeps a flat normal and a whole picture. The signs on the axes keep a x b outward: for the
// +x face, (-z) x y = x.
MeshData box() {
    MeshData m;
    const eng::Vec3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
    add_face(m, x, z * -1, y, {1, 0, 0});
    add_face(m, x * -1, z, y, {-1, 0, 0});
    add_face(m, y, x, z * -1, {0, 1, 0});
    add_face(m, y * -1, x, z, {0, -1, 0});
    add_face(m, z, x, y, {0, 0, 1});
    add_face(m, z * -1, x * -1, y, {0, 0, -1});
    return m;
}

// A unit square in the xz plane facing up. It has one side only, so with culling on it is seen
// from above and not from below, while the shadow pass, which culls nothing, takes it from both
// sides.
MeshData plane() {
    MeshData m;
    add_face(m, {}, {0.5f, 0, 0}, {0, 0, -0.5f}, {0, 1, 0});
    return m;
}

// A sphere of diameter 1 made of rings + 1 rows of segments + 1 vertices. The last vertex of a row
// repeats the place of the first with u = 1 instead of 0, since a shared vertex would squeeze the
// whole picture backwards into the last segment. sphere(12, 20) has 13 * 21 = 273 vertices.
MeshData sphere(int rings, int segments) {
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        const float phi = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * 3.14159265f * static_cast<float>(s) / static_cast<float>(segments);
            const eng::Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            // On a sphere around the origin the unit normal is also the direction of the point, so
            // the position is the normal times the radius 0.5. v runs from 1 at the top pole (r =
            // 0) to 0 at the bottom one.
            m.vertices.push_back({n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z,
                                  static_cast<float>(s) / static_cast<float>(segments),
                                  1 - static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // a lies on the upper row and b straight below it. In the pole rows one triangle of
            // each pair has two corners at the pole and so no area; it draws nothing and saves a
            // special case.
            const std::uint32_t a = r * row + s, b = a + row;
            for (std::uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(i);
        }
    return m;
}

// A cylinder of diameter 1 and height 1 along y. The rim vertices exist twice, once with sideways
// normals for the wall and once with vertical ones for the caps, because sharing them would round
// off the lighting at the edge.
MeshData cylinder(int segments) {
    MeshData m;
    // Appends segments + 1 vertices at height y, the last one on the place of the first to close
    // the seam. With side_normals the normal points away from the axis and ny is ignored;
    // otherwise it is (0, ny, 0).
    auto ring = [&](float y, bool side_normals, float ny) {
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * 3.14159265f * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(theta), sn = std::sin(theta);
            m.vertices.push_back({c * 0.5f, y, sn * 0.5f, side_normals ? c : 0, side_normals ? 0 : ny,
                                  side_normals ? sn : 0, static_cast<float>(s) / static_cast<float>(segments), y + 0.5f});
        }
    };
    const auto row = static_cast<std::uint32_t>(segments + 1);
    ring(-0.5f, true, 0);
    ring(0.5f, true, 0);
    // The two wall rings were the first vertices written, so s is on the lower ring and s + row
    // right above it. This indexing holds only while both ring() calls come before anything else
    // is added to m.
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
        for (std::uint32_t i : {s, s + row, s + 1, s + 1, s + row, s + row + 1}) m.indices.push_back(i);
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? 0.5f : -0.5f;
        const auto centre = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({0, y, 0, 0, cap ? 1.0f : -1.0f, 0, 0.5f, 0.5f});
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        ring(y, false, cap ? 1.0f : -1.0f);
        // The top and bottom fans run in opposite directions, because the same order of rim
        // vertices that faces up on one cap would face into the cylinder on the other and be
        // culled.
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            if (cap) m.indices.insert(m.indices.end(), {centre, first + s + 1, first + s});
            else m.indices.insert(m.indices.end(), {centre, first + s, first + s + 1});
        }
    }
    return m;
}

// One source per shader for desktop GLSL 3.30 core and GLSL ES 3.00: the prelude (version, precision,
// the program's defines) is put in front at run time.
const char* vertex_body = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
#ifdef TERRAIN
layout(location = 2) in vec4 shares;
uniform mat4 model_matrix;
uniform vec4 terrain_tint;
uniform float layer_scale;  // repeats of the layers' pictures per metre
// The ground is drawn chunk by chunk, each with a program reading only the TERRAIN_LAYERS layers the
// chunk shows: column k picks the share of the layer whose picture is bound as layer<k>; the layers left
// out have no share anywhere in the chunk.
uniform mat4 layer_select;
out vec4 layer_shares;
#else
layout(location = 2) in vec2 uv;
#endif
#ifdef MODELS
layout(location = 3) in vec4 joints;
layout(location = 4) in vec4 weights;
layout(location = 5) in vec4 row0;
layout(location = 6) in vec4 row1;
layout(location = 7) in vec4 row2;
layout(location = 8) in vec4 color;
layout(location = 9) in vec4 params;  // first palette texel, unlit
uniform sampler2D palette;
vec4 palette_texel(int i) { return texelFetch(palette, ivec2(i % 1024, i / 1024), 0); }
mat4 joint_matrix(float joint) {
    int i = int(params.x) + int(joint + 0.5) * 3;
    return transpose(mat4(palette_texel(i), palette_texel(i + 1), palette_texel(i + 2), vec4(0.0, 0.0, 0.0, 1.0)));
}
#elif !defined(TERRAIN)
layout(location = 3) in vec4 model0;
layout(location = 4) in vec4 model1;
layout(location = 5) in vec4 model2;
layout(location = 6) in vec4 model3;
layout(location = 7) in vec4 color;
layout(location = 8) in vec4 params;  // texture repeat u, v; unlit
#endif
uniform mat4 view_projection;
uniform mat4 shadow_projection;
out vec3 world_normal;
out vec3 world_position;
out vec2 texture_uv;
out vec4 tint;
out vec4 shadow_coord;
flat out float unlit;
void main() {
#ifdef MODELS
    mat4 skin = joint_matrix(joints.x) * weights.x;
    if (weights.y > 0.0) skin += joint_matrix(joints.y) * weights.y;
    if (weights.z > 0.0) skin += joint_matrix(joints.z) * weights.z;
    if (weights.w > 0.0) skin += joint_matrix(joints.w) * weights.w;
    mat4 model = transpose(mat4(row0, row1, row2, vec4(0.0, 0.0, 0.0, 1.0))) * skin;
    texture_uv = uv;
    unlit = params.y;
    tint = color;
#elif defined(TERRAIN)
    mat4 model = model_matrix;
    unlit = 0.0;
    tint = terrain_tint;
    layer_shares = shares * layer_select;
#else
    mat4 model = mat4(model0, model1, model2, model3);
    texture_uv = uv * params.xy;
    unlit = params.z;
    tint = color;
#endif
    vec4 world = model * vec4(position, 1.0);
#ifdef TERRAIN
    texture_uv = world.xz * layer_scale;
#endif
    world_position = world.xyz;
    world_normal = mat3(model) * normal;
    shadow_coord = shadow_projection * world;
    gl_Position = view_projection * world;
}
)";

// sunlit() counts points outside the shadow map as lit, so the map's edge casts no border of
// shade. Its bias grows as the surface turns away from the sun: 0.002 when facing is 1, 0.004 when
// it is 0.5. Fog is linear in the distance to the eye: with a range of 50 to 150, a point 100 away
// is half fog. With DEPTH_ONLY the main function is empty, since the depth is written without it.
const char* fragment_body = R"(
in vec3 world_normal;
in vec3 world_position;
in vec2 texture_uv;
in vec4 tint;
in vec4 shadow_coord;
flat in float unlit;
#ifdef DEPTH_ONLY
void main() {}
#else
#ifdef TERRAIN
in vec4 layer_shares;
uniform sampler2D layer0;
uniform sampler2D layer1;
uniform sampler2D layer2;
uniform sampler2D layer3;
#endif
uniform sampler2D picture;
uniform bool textured;
uniform sampler2DShadow shadow_map;
uniform bool shadowed;
uniform vec3 sun_direction;
uniform vec3 sun_color;
uniform vec3 ambient;
uniform vec3 fog_color;
uniform vec2 fog_range;
uniform vec3 eye;
out vec4 out_color;
// The share of sunlight that reaches this point: one tap of the shadow map, whose comparison the
// sampler filters over the four texels around it.
float sunlit(float facing) {
    if (!shadowed || facing <= 0.0) return 1.0;
    vec3 c = shadow_coord.xyz / shadow_coord.w * 0.5 + 0.5;
    if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) return 1.0;
    float bias = 0.002 + 0.004 * (1.0 - facing);
    return texture(shadow_map, vec3(c.xy, c.z - bias));
}
void main() {
    vec4 base = tint;
#ifdef TERRAIN
    // No branches on the shares: a software renderer reads every picture the shader names whatever they
    // say, so the pictures a chunk lacks are left out of its program instead.
    vec4 w = layer_shares / max(dot(layer_shares, vec4(1.0)), 0.0001);
    vec3 ground = w.x * texture(layer0, texture_uv).rgb;
#if TERRAIN_LAYERS > 1
    ground += w.y * texture(layer1, texture_uv).rgb;
#endif
#if TERRAIN_LAYERS > 2
    ground += w.z * texture(layer2, texture_uv).rgb;
#endif
#if TERRAIN_LAYERS > 3
    ground += w.w * texture(layer3, texture_uv).rgb;
#endif
    base.rgb *= ground;
#else
    if (textured) base *= texture(picture, texture_uv);
#endif
    if (unlit > 0.5) {
        out_color = base;
        return;
    }
    vec3 n = normalize(world_normal);
    float facing = dot(n, -sun_direction);
    float light = max(facing, 0.0) * sunlit(facing);
    vec3 shaded = base.rgb * (ambient + sun_color * light);
    float fog = 0.0;
    if (fog_range.y > fog_range.x)
        fog = clamp((distance(world_position, eye) - fog_range.x) / (fog_range.y - fog_range.x), 0.0, 1.0);
    out_color = vec4(mix(shaded, fog_color, fog), base.a);
}
#endif
)";

// The sky behind everything: a full-screen triangle coloured by the view direction of each pixel.
const char* sky_vertex_body = R"(
uniform mat4 inverse_view_projection;
out vec4 far_point;
out vec4 near_point;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // Homogeneous points interpolate correctly across the screen; the divide waits for the pixel.
    far_point = inverse_view_projection * vec4(p, 1.0, 1.0);
    near_point = inverse_view_projection * vec4(p, -1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The pixel's view direction is the far point minus the near point, each divided by its own w
// first. The power 0.6 lifts the sky colour quickly off the horizon: at d.y = 0.25 the mix is
// already about 0.44. sun_direction is the way the light travels, hence the minus sign; the power
// 600 gives a small bright disc and the power 12 a wide faint halo.
const char* sky_fragment_body = R"(
in vec4 far_point;
in vec4 near_point;
uniform vec3 sky_color;
uniform vec3 horizon_color;
uniform vec3 sun_direction;
uniform vec3 sun_color;
out vec4 out_color;
void main() {
    vec3 d = normalize(far_point.xyz / far_point.w - near_point.xyz / near_point.w);
    float up = clamp(d.y, 0.0, 1.0);
    vec3 c = mix(horizon_color, sky_color, pow(up, 0.6));
    if (d.y < 0.0) c = horizon_color * 0.92;
    float sun = max(dot(d, -sun_direction), 0.0);
    c += sun_color * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.15);
    out_color = vec4(c, 1.0);
}
)";

// Line ends are given in world space already, so the view projection is the only matrix here.
const char* line_vertex_body = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
uniform mat4 view_projection;
out vec4 tint;
void main() {
    tint = color;
    gl_Position = view_projection * vec4(position, 1.0);
}
)";

const char* line_fragment_body = R"(
in vec4 tint;
out vec4 out_color;
void main() { out_color = tint; }
)";

// The defines come after the prelude because GLSL wants #version ahead of everything but comments
// and white space. Each define has to end with its own newline, or it would run into the first
// line of the shader body.
std::string prelude(const std::string& defines) { return glsl_prelude() + defines; }

// Returns 0, which is no valid shader name, when the source does not compile; the driver's log,
// cut to 1023 characters, is then in error and the shader object is already deleted. On success
// error is left as it was.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles both stages and links them, returning 0 with error set if any step fails. Whatever was
// created on the way is deleted before returning, so a caller has nothing to clean up after a
// failure.
GLuint link(const std::string& vertex, const std::string& fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so this only marks them: OpenGL frees them together with the
    // program, and no one has to keep their names.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// One instance of a primitive as the shapes' vertex shader reads it: six vec4 at locations 3 to 8,
// 96 bytes. The matrix goes column by column, and params holds the texture repeat in u and v, the
// unlit flag and a spare zero. upload() computes its offsets from this order.
struct InstanceData {
    float model[16];
    float color[4];
    float params[4];
};

// One instance of a model: five vec4 at locations 5 to 9, 80 bytes. The world matrix is stored as
// its three upper rows, which the shader completes with (0, 0, 0, 1) and transposes. params starts
// with the instance's first texel in the palette texture, followed by the unlit flag.
struct ModelInstanceData {
    float rows[12];
    float color[4];
    float params[4];
};

struct LineVertex {
    float position[3];
    float color[4];
};

// A program and the places of its uniforms.
struct Program {
    GLuint id = 0;
    std::map<std::string, GLint, std::less<>> uniforms;
    // Asks the driver for each name once and keeps the answer, including -1 for a uniform the
    // program does not have. OpenGL ignores a glUniform call on -1, which lets draw() set one list
    // of uniforms on programs that each use a part of it. Locations belong to one linked program,
    // so id must be set before the first lookup.
    GLint operator[](std::string_view name) {
        auto it = uniforms.find(name);
        if (it == uniforms.end()) it = uniforms.emplace(std::string(name), glGetUniformLocation(id, std::string(name).c_str())).first;
        return it->second;
    }
};

constexpr int shadow_size = 1024;
// The vertex shader's palette_texel() has the same 1024 written out, and the two must change
// together. A joint's three texels may cross a row's end, because each is located by itself: texel
// 1023 is (1023, 0) and texel 1024 is (0, 1).
constexpr int palette_width = 1024;  // texels per row of the palette texture; a joint takes three

// The length of the longest of the three axis columns, which is the largest stretch along the
// model's own axes; bounding radii are multiplied by it. The lengths are compared squared, so one
// square root is enough.
float max_scale(const eng::Affine& a) {
    const float x = eng::Vec3{a.m[0], a.m[4], a.m[8]}.length_squared();
    const float y = eng::Vec3{a.m[1], a.m[5], a.m[9]}.length_squared();
    const float z = eng::Vec3{a.m[2], a.m[6], a.m[10]}.length_squared();
    return std::sqrt(std::max({x, y, z}));
}

class GlRenderer final : public Renderer {
public:
    // The callback given to models_ reads model_instance_buffer_ when it runs, not here, so init()
    // has to create that buffer before the first model is uploaded. An empty warn is allowed and
    // drops the messages.
    explicit GlRenderer(std::function<void(const std::string&)> warn)
        : models_([this] { bind_model_instance_attributes(); },
                  [warn = std::move(warn)](const std::string& m) {
                      if (warn) warn(m);
                  }) {}

    // Needs a current context and has to succeed before draw(). The programs are built first, so a
    // shader that fails stops it before any buffer or texture exists. Missing support for the
    // shadow map is no failure: it only leaves shadows_ok_ false.
    bool init(std::string& error) {
        auto build = [&](Program& p, const char* vs, const char* fs, const std::string& defines) {
            p.id = link(prelude(defines) + vs, prelude(defines) + fs, error);
            return p.id != 0;
        };
        if (!build(shapes_, vertex_body, fragment_body, "") || !build(models_program_, vertex_body, fragment_body, "#define MODELS\n") ||
            !build(shapes_depth_, vertex_body, fragment_body, "#define DEPTH_ONLY\n") ||
            !build(models_depth_, vertex_body, fragment_body, "#define MODELS\n#define DEPTH_ONLY\n") ||
            !build(terrain_[0], vertex_body, fragment_body, "#define TERRAIN\n#define TERRAIN_LAYERS 1\n") ||
            !build(terrain_[1], vertex_body, fragment_body, "#define TERRAIN\n#define TERRAIN_LAYERS 2\n") ||
            !build(terrain_[2], vertex_body, fragment_body, "#define TERRAIN\n#define TERRAIN_LAYERS 3\n") ||
            !build(terrain_[3], vertex_body, fragment_body, "#define TERRAIN\n#define TERRAIN_LAYERS 4\n") ||
            !build(sky_, sky_vertex_body, sky_fragment_body, "") || !build(lines_, line_vertex_body, line_fragment_body, ""))
            return false;
        // The instance buffers need their names before any mesh is uploaded, because upload()
        // records instance_buffer_ in each mesh's vertex array.
        glGenBuffers(1, &instance_buffer_);
        glGenBuffers(1, &model_instance_buffer_);
        // The order has to be that of the Mesh enumeration, whose values index both data and
        // meshes_.
        const MeshData data[] = {box(), sphere(12, 20), cylinder(20), plane()};
        for (int i = 0; i < static_cast<int>(Mesh::Count); ++i) {
            upload(meshes_[i], data[i]);
            // Half the diagonal of the unit square (0.70711) and of the unit cube (0.86603),
            // rounded up so that the sphere holds the corners. The cube's value is also used for
            // the sphere and the cylinder, which fit inside the cube.
            mesh_radius_[i] = i == static_cast<int>(Mesh::Plane) ? 0.7072f : 0.8661f;
        }
        // The sky takes its corners from gl_VertexID and has no attributes, but a core profile
        // draws nothing without a vertex array bound, so it gets an empty one.
        glGenVertexArrays(1, &empty_vao_);
        glGenVertexArrays(1, &line_vao_);
        glGenBuffers(1, &line_buffer_);
        glBindVertexArray(line_vao_);
        glBindBuffer(GL_ARRAY_BUFFER, line_buffer_);
        glEnableVertexAttribArray(0);
        // This call stores the buffer bound at the moment in the vertex array. draw_lines() can
        // therefore refill line_buffer_ each frame without describing the attributes again.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindVertexArray(0);

        // The sun's shadow map: depth only, compared in the sampler (filtered by the hardware where it can).
        glGenTextures(1, &shadow_texture_);
        glBindTexture(GL_TEXTURE_2D, shadow_texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size, shadow_size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, the sampler2DShadow in the shader gets a share of light instead of a
        // depth: 1 where the point's depth is less than or equal to the stored one, and with
        // linear filtering a value between 0 and 1 at the edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadow_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
        const GLenum none = GL_NONE;
        // The framebuffer has no colour image, and the draw and read buffers would otherwise name
        // a missing attachment, which makes the framebuffer incomplete on desktop OpenGL 3.3.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadows_ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // What a terrain layer without a picture shows: its share of the terrain's own colour.
        glGenTextures(1, &white_texture_);
        glBindTexture(GL_TEXTURE_2D, white_texture_);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The ground's pictures from the nearest mipmap level only (with software rendering, blending two levels
        // costs a tenth of the busiest level's frame; the noise-like ground pictures look the same).
        glGenSamplers(1, &layer_sampler_);
        glSamplerParameteri(layer_sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glSamplerParameteri(layer_sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(layer_sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(layer_sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glGenTextures(1, &palette_texture_);
        glBindTexture(GL_TEXTURE_2D, palette_texture_);
        // The default minifying filter expects mipmaps, and a texture without them counts as
        // incomplete and does not return its data. The storage itself is made in gather(), once
        // the number of joints is known.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        return true;
    }

    // The context has to be current still. After an init() that failed half way some names are 0,
    // which the glDelete calls ignore, so no check is needed here.
    ~GlRenderer() override {
        for (auto& m : meshes_) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        glDeleteBuffers(1, &instance_buffer_);
        glDeleteBuffers(1, &model_instance_buffer_);
        glDeleteBuffers(1, &line_buffer_);
        glDeleteVertexArrays(1, &line_vao_);
        glDeleteVertexArrays(1, &empty_vao_);
        glDeleteTextures(1, &shadow_texture_);
        glDeleteTextures(1, &palette_texture_);
        glDeleteTextures(1, &white_texture_);
        glDeleteSamplers(1, &layer_sampler_);
        glDeleteFramebuffers(1, &shadow_fbo_);
        for (Program* p : {&shapes_, &models_program_, &shapes_depth_, &models_depth_, &terrain_[0], &terrain_[1],
                           &terrain_[2], &terrain_[3], &sky_, &lines_})
            glDeleteProgram(p->id);
    }

    // Steps share state and depend on their order: gather() fills the item lists and the palette
    // that both passes read, the shadow pass has to finish before the main pass samples its map,
    // and the lines come last to lie over the picture. Triangles are counted for the main pass
    // only, draw calls for both.
    void draw(const WorldFrame& f, int width, int height) override {
        draw_calls_ = 0;
        triangles_ = 0;
        const Mat4 vp = f.projection * f.view;
        const Frustum view_frustum(vp);
        // A zero sun direction cannot be normalized, so it is replaced by light falling straight
        // down, and the sun's rotation and the shading stay defined.
        const eng::Vec3 sun = f.sun_direction.normalized() == eng::Vec3::zero() ? eng::Vec3{0, -1, 0} : f.sun_direction.normalized();
        // Pruning comes before gather(), because the gathered items hold pointers to cached models
        // until the frame is drawn; an entry dropped in between would leave them dangling.
        models_.prune();
        terrains_.prune();
        gather(f);

        // The shadow map, from a box that follows the eye.
        const bool shadows = f.shadows && shadows_ok_ && !(sun.y > -0.05f);
        Mat4 shadow_vp;
        if (shadows) {
            shadow_vp = sun_projection(f, sun);
            glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
            glViewport(0, 0, shadow_size, shadow_size);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_TRUE);
            glDisable(GL_CULL_FACE);  // thin parts (planes, canopies) cast shadows from either side
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Moves the stored depths slightly away from the sun, more on surfaces steep to it, so
            // that a lit surface does not shade itself in stripes. It works together with the bias
            // in the fragment shader's sunlit().
            glPolygonOffset(1.5f, 2.0f);
            draw_world(shadow_vp, Frustum(shadow_vp), f.eye, true, nullptr);
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }

        glViewport(0, 0, width, height);
        glClearColor(f.sky_color.r, f.sky_color.g, f.sky_color.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Every primitive winds its outside faces so that (edge1 x edge2) is the outward normal, which in this
        // left-handed space is clockwise on screen.
        glFrontFace(GL_CW);
        // Uniforms are kept per program, so each of the six lit programs needs its own copy.
        // view_projection is missing on purpose: draw_world() and use_terrain_program() set it.
        // Texture units are fixed for the whole renderer: 0 picture, 1 shadow map, 2 palette, 3 to
        // 6 terrain layers.
        for (Program* p : {&shapes_, &models_program_, &terrain_[0], &terrain_[1], &terrain_[2], &terrain_[3]}) {
            glUseProgram(p->id);
            glUniformMatrix4fv((*p)["shadow_projection"], 1, GL_FALSE, shadow_vp.m.data());
            glUniform1i((*p)["picture"], 0);
            glUniform1i((*p)["shadow_map"], 1);
            glUniform1i((*p)["palette"], 2);
            glUniform1i((*p)["shadowed"], shadows);
            glUniform3f((*p)["sun_direction"], sun.x, sun.y, sun.z);
            glUniform3f((*p)["sun_color"], f.sun_color.r, f.sun_color.g, f.sun_color.b);
            glUniform3f((*p)["ambient"], f.ambient.r, f.ambient.g, f.ambient.b);
            glUniform3f((*p)["fog_color"], f.fog_color.r, f.fog_color.g, f.fog_color.b);
            glUniform2f((*p)["fog_range"], f.fog_start, f.fog_end);
            glUniform3f((*p)["eye"], f.eye.x, f.eye.y, f.eye.z);
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? shadow_texture_ : 0);
        // The ground and the sky go between the opaque and the see-through things: late enough for
        // the depth test to skip what is covered, and early enough for glass to blend over them.
        draw_world(vp, view_frustum, f.eye, false, &triangles_, [&] {
            draw_terrains(f, vp, view_frustum);
            draw_sky(f, vp, sun);
        });
        glActiveTexture(GL_TEXTURE1);
        // The shadow map does not stay bound to a unit, since the next frame renders into that
        // same texture.
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        draw_lines(f, vp);

        glBindVertexArray(0);
        // Depth writes have to be on when draw() returns: glClear obeys the depth mask, and the
        // next frame's shadow pass clears its map before setting the mask.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
    }

    int draw_calls() const override { return draw_calls_; }
    std::size_t triangles() const override { return triangles_; }

private:
    struct MeshGl {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    // A primitive prepared for both passes: the data sent to the GPU, a bounding sphere in world
    // space for culling, and the keys by which draw_world() sorts it. texture 0 means no picture.
    struct ShapeItem {
        InstanceData data;
        eng::Vec3 centre;
        float radius;
        int mesh;
        unsigned texture;
        bool see_through;
    };
    // gpu points into models_, so an item is valid only until the cache is pruned; gather()
    // rebuilds the list each frame. It also expects the cache to keep an entry in place while
    // further models are added.
    struct ModelItem {
        const GpuModel* gpu;
        const eng::Model* model;
        ModelInstanceData data;
        eng::Vec3 centre;
        float radius;
    };

    // The frame's instances as the passes draw them, and the palettes in one texture.
    void gather(const WorldFrame& f) {
        shapes_items_.clear();
        for (const Instance& i : f.instances) {
            ShapeItem s;
            std::copy(i.model.m.begin(), i.model.m.end(), s.data.model);
            s.data.color[0] = i.color.r, s.data.color[1] = i.color.g, s.data.color[2] = i.color.b, s.data.color[3] = i.color.a;
            s.data.params[0] = i.texture_repeat.x, s.data.params[1] = i.texture_repeat.y, s.data.params[2] = i.unlit ? 1.0f : 0.0f;
            s.data.params[3] = 0;
            s.mesh = static_cast<int>(i.mesh);
            s.texture = i.texture;
            // Only the colour's alpha decides; an alpha channel in the picture does not make a
            // shape see-through.
            s.see_through = i.color.a < 0.999f;
            s.centre = i.model.transform_point({0, 0, 0});
            const float sx = eng::Vec3{i.model.at(0, 0), i.model.at(1, 0), i.model.at(2, 0)}.length();
            const float sy = eng::Vec3{i.model.at(0, 1), i.model.at(1, 1), i.model.at(2, 1)}.length();
            const float sz = eng::Vec3{i.model.at(0, 2), i.model.at(1, 2), i.model.at(2, 2)}.length();
            // Twice the primitive's own radius times its longest axis, a roomy bound. A box whose
            // longest side is 10 gets 0.8661 * 2 * 10 = 17.3. The shadow pass leaves out radii
            // over 40, which means boxes with a side above about 23.1 and planes above about 28.3.
            s.radius = mesh_radius_[s.mesh] * 2 * std::max({sx, sy, sz});
            if (!i.unlit) s.radius *= 1.0f;
            shapes_items_.push_back(s);
        }
        model_items_.clear();
        palette_data_.clear();
        // The first palette texel of each model's rest pose in this frame, so that any number of
        // unposed instances of one model share a single copy.
        std::map<const eng::Model*, int> rest_rows;
        for (const ModelInstance& mi : f.models) {
            if (!mi.model || mi.model->palette_nodes.empty()) continue;
            const eng::Model& m = *mi.model;
            ModelItem item;
            item.gpu = &models_.get(mi.model);
            item.model = &m;
            int first = 0;
            if (mi.palette) {
                // Four floats make a texel and a joint takes twelve, so the index counts texels.
                // If the first posed instance has 20 joints it fills 240 floats, and the next one
                // starts at texel 60. mi.palette must hold one matrix for each of the model's
                // palette_nodes.
                first = static_cast<int>(palette_data_.size() / 4);
                for (std::size_t j = 0; j < m.palette_nodes.size(); ++j)
                    palette_data_.insert(palette_data_.end(), mi.palette[j].m.begin(), mi.palette[j].m.end());
            } else {
                auto it = rest_rows.find(&m);
                if (it == rest_rows.end()) {
                    std::vector<eng::Affine> globals, palette;
                    eng::pose_model(m, nullptr, 0, globals, palette);
                    it = rest_rows.emplace(&m, static_cast<int>(palette_data_.size() / 4)).first;
                    for (const auto& p : palette) palette_data_.insert(palette_data_.end(), p.m.begin(), p.m.end());
                }
                first = it->second;
            }
            std::copy(mi.world.m.begin(), mi.world.m.end(), item.data.rows);
            item.data.color[0] = mi.tint.r, item.data.color[1] = mi.tint.g, item.data.color[2] = mi.tint.b,
            item.data.color[3] = mi.tint.a;
            item.data.params[0] = static_cast<float>(first);
            item.data.params[1] = mi.unlit ? 1.0f : 0.0f;
            item.data.params[2] = item.data.params[3] = 0;
            // Poses move parts beyond the rest pose's bounds (an arm flung out): a generous sphere.
            item.centre = mi.world.point(item.gpu->centre);
            item.radius = item.gpu->radius * max_scale(mi.world) * 1.5f;
            model_items_.push_back(item);
        }
        if (!palette_data_.empty()) {
            const std::size_t texels = palette_data_.size() / 4;
            const int rows = static_cast<int>((texels + palette_width - 1) / palette_width);
            // The upload below sends whole rows, so the data is padded with zeros to the end of
            // the last one; otherwise OpenGL would read past the vector. 3000 texels make (3000 +
            // 1023) / 1024 = 3 rows, or 12288 floats.
            palette_data_.resize(static_cast<std::size_t>(rows) * palette_width * 4, 0.0f);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, palette_texture_);
            if (rows > palette_rows_) {
                // Growing at least to double keeps a slowly rising number of joints from
                // reallocating the texture every frame: from 3 rows, a need for 5 gives 6. The old
                // contents are lost, which does not matter because the palette is sent anew each
                // frame.
                palette_rows_ = std::max(rows, palette_rows_ * 2);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, palette_width, palette_rows_, 0, GL_RGBA, GL_FLOAT, nullptr);
            }
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, palette_width, rows, GL_RGBA, GL_FLOAT, palette_data_.data());
            glActiveTexture(GL_TEXTURE0);
        }
    }

    // An orthographic view along the sun of a box around the eye, moved in whole texels so that the
    // shadows do not crawl as the eye moves.
    Mat4 sun_projection(const WorldFrame& f, eng::Vec3 sun) const {
        constexpr float half = 32, depth = 240;
        // look_rotation needs an up vector that is not parallel to the direction, so a nearly
        // vertical sun uses forward instead of up.
        const eng::Quat rotation = eng::Quat::look_rotation(sun, std::fabs(sun.y) > 0.99f ? eng::Vec3::forward() : eng::Vec3::up());
        const Mat4 view0 = view_from({0, 0, 0}, rotation);
        eng::Vec3 centre = view0.transform_point(f.eye);
        // The box is 64 wide over 1024 texels, so a texel is 0.0625. An eye at x = 10.03 in the
        // sun's axes is taken to floor(160.48) * 0.0625 = 10.0, and the map's grid stays fixed to
        // the world between such steps.
        const float texel = 2 * half / shadow_size;
        centre.x = std::floor(centre.x / texel) * texel;
        centre.y = std::floor(centre.y / texel) * texel;
        // The view starts 120 behind the eye against the light and reaches 240 deep, so casters up
        // to 120 towards the sun are caught, as is the ground up to 120 beyond the eye.
        const eng::Vec3 back = rotation * eng::Vec3{centre.x, centre.y, centre.z - depth * 0.5f};
        return orthographic(half, half, 0, depth) * view_from(back, rotation);
    }

    // After the opaque things standing on them, so that the ground under them is not shaded for nothing;
    // the chunks in view, consecutive ones showing the same layers in one call.
    void draw_terrains(const WorldFrame& f, const Mat4& vp, const Frustum& frustum) {
        if (f.terrains.empty()) return;
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        for (const TerrainInstance& t : f.terrains) {
            // A height field needs two columns and two rows to have even one cell to draw.
            if (!t.field || t.field->columns < 2 || t.field->rows < 2) continue;
            const GpuTerrain& gpu = terrains_.get(t.field, t.size);
            glBindVertexArray(gpu.vao);
            const float scale = std::max({eng::Vec3{t.model.at(0, 0), t.model.at(1, 0), t.model.at(2, 0)}.length(),
                                          eng::Vec3{t.model.at(0, 1), t.model.at(1, 1), t.model.at(2, 1)}.length(),
                                          eng::Vec3{t.model.at(0, 2), t.model.at(1, 2), t.model.at(2, 2)}.length()});
            // A run of chunks waits here until it is drawn: first and count are its index range,
            // layers its layer bits, and bound the bits the current program was set up for. bound
            // starts anew for each terrain, as the model matrix, tint and pictures differ.
            unsigned first = 0, layers = 0, bound = 0;
            int count = 0;
            auto flush = [&] {
                if (count == 0) return;
                if (layers != bound) use_terrain_program(t, vp, layers);
                bound = layers;
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(static_cast<std::size_t>(first) * 4));
                ++draw_calls_;
                triangles_ += static_cast<std::size_t>(count / 3);
                count = 0;
            };
            for (const GpuTerrain::Chunk& c : gpu.chunks) {
                const bool seen = frustum.sphere_visible(t.model.transform_point(c.centre), c.radius * scale);
                // The flush comes before layers changes, because it draws the waiting run with the
                // old bits. For chunks A and B in view, C out of view and D in view, all with the
                // same layers, A and B go in one call and D in a second, without setting the
                // program again.
                if (!seen || c.layers != layers) flush();
                layers = c.layers;
                if (!seen) continue;
                if (count == 0) first = c.first;
                // Adding up counts is right only because the chunks' indices lie one after the
                // other in the buffer in the order of gpu.chunks; a chunk out of view ends the run
                // and so leaves no gap inside it.
                count += c.count;
            }
            flush();
        }
        // A sampler object overrides the filters of whatever texture is bound to its unit, so the
        // four layer units are released for later drawing.
        for (GLuint k = 3; k < 7; ++k) glBindSampler(k, 0);
        glActiveTexture(GL_TEXTURE0);
    }

    // The program reading the pictures of the layers (bit k: layer k) with terrain t's uniforms set and
    // those pictures bound, the k-th on texture unit 3 + k.
    void use_terrain_program(const TerrainInstance& t, const Mat4& vp, unsigned layers) {
        float select[16] = {};
        int slots = 0;
        for (int k = 0; k < 4; ++k) {
            if (!(layers & (1u << k))) continue;
            // The shader computes shares * layer_select, which makes output k the dot product of
            // the shares with column k. For layers 1 and 3, elements 1 and 7 are set: the shares 1
            // and 3 arrive as x and y, their pictures are on units 3 and 4, and the program for
            // two layers is used.
            select[slots * 4 + k] = 1;  // column slots picks share k
            glActiveTexture(GL_TEXTURE3 + static_cast<GLenum>(slots));
            glBindTexture(GL_TEXTURE_2D, t.layers[k] ? t.layers[k] : white_texture_);  // a layer without a picture is plain
            glBindSampler(3 + static_cast<GLuint>(slots), t.layers[k] ? layer_sampler_ : 0);  // the white texel has no mipmaps
            ++slots;
        }
        Program& p = terrain_[std::max(slots, 1) - 1];
        glUseProgram(p.id);
        glUniformMatrix4fv(p["view_projection"], 1, GL_FALSE, vp.m.data());
        for (int k = 0; k < slots; ++k) glUniform1i(p[layer_names[k]], 3 + k);
        glUniformMatrix4fv(p["model_matrix"], 1, GL_FALSE, t.model.m.data());
        glUniform4f(p["terrain_tint"], t.color.r, t.color.g, t.color.b, 1);
        // Repeats per metre are the inverse of the picture's size: a size of 4 gives 0.25. The
        // lower limit keeps a size of zero from dividing by zero.
        glUniform1f(p["layer_scale"], 1.0f / std::max(t.layer_size, 0.01f));
        glUniformMatrix4fv(p["layer_select"], 1, GL_FALSE, select);
    }

    // At the far plane behind everything drawn so far: the depth test leaves out what the world covers.
    void draw_sky(const WorldFrame& f, const Mat4& vp, eng::Vec3 sun) {
        glEnable(GL_DEPTH_TEST);
        // The sky's depth is exactly 1, the same as the cleared buffer, so the test has to accept
        // equal values; with GL_LESS no sky would appear at all.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky_.id);
        const Mat4 inv = inverse(vp);
        glUniformMatrix4fv(sky_["inverse_view_projection"], 1, GL_FALSE, inv.m.data());
        glUniform3f(sky_["sky_color"], f.sky_color.r, f.sky_color.g, f.sky_color.b);
        // The horizon fades into the fog, so far things meet the sky without a seam.
        const bool fog = f.fog_end > f.fog_start;
        // The condition is the one the fragment shader uses for fog, so both agree on whether
        // there is any. Without fog the horizon is a little brighter than the sky, a red of 0.5
        // becoming 0.575, and is capped at 1.
        const eng::Color h = fog ? f.fog_color : eng::Color{std::min(1.0f, f.sky_color.r * 1.15f), std::min(1.0f, f.sky_color.g * 1.15f),
                                                            std::min(1.0f, f.sky_color.b * 1.1f), 1};
        glUniform3f(sky_["horizon_color"], h.r, h.g, h.b);
        glUniform3f(sky_["sun_direction"], sun.x, sun.y, sun.z);
        glUniform3f(sky_["sun_color"], f.sun_color.r, f.sun_color.g, f.sun_color.b);
        glBindVertexArray(empty_vao_);
        // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), one triangle that covers the
        // screen and is clipped to it.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++draw_calls_;
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    // Opaque shapes and models, then see-through ones; the depth pass draws every opaque caster.
    // between_passes runs after the opaque things and before the see-through ones (the sky).
    void draw_world(const Mat4& vp, const Frustum& frustum, eng::Vec3 eye, bool depth_only, std::size_t* triangles,
                    const std::function<void()>& between_passes = {}) {
        Program& sp = depth_only ? shapes_depth_ : shapes_;
        Program& mp = depth_only ? models_depth_ : models_program_;
        for (int see_through = 0; see_through < (depth_only ? 1 : 2); ++see_through) {
            if (see_through && between_passes) between_passes();
            if (see_through) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                // See-through things are tested against the opaque depth but write none. They are
                // drawn by batch and not by distance, and with depth writes one pane could blot
                // out another behind it that is drawn later.
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            // Shapes, batched by primitive and picture.
            using Key = std::pair<int, unsigned>;
            std::map<Key, std::vector<InstanceData>> batches;
            for (const ShapeItem& s : shapes_items_) {
                if (s.see_through != (see_through != 0)) continue;
                // Glows cast no shadows, and neither does the ground: anything larger than the shadow's box
                // only fills the map it lies under.
                if (depth_only && (s.data.params[2] > 0.5f || s.radius > 40)) continue;
                if (!frustum.sphere_visible(s.centre, s.radius)) continue;
                // Shapes with the same key go out in one instanced call. The depth pass reads no
                // pictures, so it puts 0 in the key and needs one call per primitive however many
                // pictures are in use.
                batches[{s.mesh, depth_only ? 0u : s.texture}].push_back(s.data);
            }
            glUseProgram(sp.id);
            glUniformMatrix4fv(sp["view_projection"], 1, GL_FALSE, vp.m.data());
            for (auto& [key, items] : batches) {
                const auto& [mesh, texture] = key;
                if (!depth_only) {
                    glUniform1i(sp["textured"], texture != 0);
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, texture);
                }
                const MeshGl& m = meshes_[mesh];
                glBindVertexArray(m.vao);
                glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
                // Each batch replaces the whole buffer, which lets the driver hand out fresh
                // storage while earlier batches are still being drawn. The vertex arrays refer to
                // the buffer by name, so their attributes stay valid.
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(items.size() * sizeof(InstanceData)), items.data(),
                             GL_STREAM_DRAW);
                glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(items.size()));
                ++draw_calls_;
                if (triangles) *triangles += static_cast<std::size_t>(m.count / 3) * items.size();
            }
            // Models, batched by model and level of detail: one call per part.
            std::map<std::pair<const GpuModel*, int>, std::vector<ModelInstanceData>> model_batches;
            for (const ModelItem& mi : model_items_) {
                if (depth_only && mi.data.params[1] > 0.5f) continue;
                if (!frustum.sphere_visible(mi.centre, mi.radius)) continue;
                const float distance = eng::distance(mi.centre, eye);
                const float r = std::max(mi.radius, 0.05f);
                // The level depends on distance relative to size: with a radius of 2, level 1
                // starts beyond 50 and level 2 beyond 120. The depth pass keeps to level 1, so a
                // shadow does not change shape as the eye moves. The lower limit on r keeps tiny
                // models from dropping detail right in front of the eye.
                const int lod = depth_only ? 1 : (distance > 60 * r ? 2 : distance > 25 * r ? 1 : 0);
                model_batches[{mi.gpu, lod}].push_back(mi.data);
            }
            if (model_batches.empty()) continue;
            glUseProgram(mp.id);
            glUniformMatrix4fv(mp["view_projection"], 1, GL_FALSE, vp.m.data());
            // models_depth_ is not among the programs draw() prepares, so its palette unit has to
            // be set here.
            glUniform1i(mp["palette"], 2);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, palette_texture_);
            for (auto& [key, items] : model_batches) {
                const auto& [gpu, lod] = key;
                glBindVertexArray(gpu->vao);
                glBindBuffer(GL_ARRAY_BUFFER, model_instance_buffer_);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(items.size() * sizeof(ModelInstanceData)), items.data(),
                             GL_STREAM_DRAW);
                for (const GpuPrimitive& p : gpu->primitives) {
                    // A model can mix opaque and see-through parts, so its instances are batched
                    // in both passes and the parts are picked here. The tint's alpha has no say in
                    // it: an opaque part is drawn without blending whatever its tint.
                    if (p.see_through != (see_through != 0) || p.count[lod] == 0) continue;
                    if (!depth_only) {
                        glUniform1i(mp["textured"], p.texture != 0);
                        glActiveTexture(GL_TEXTURE0);
                        glBindTexture(GL_TEXTURE_2D, p.texture);
                    }
                    glDrawElementsInstanced(GL_TRIANGLES, p.count[lod], GL_UNSIGNED_INT,
                                            reinterpret_cast<const void*>(static_cast<std::size_t>(p.first[lod]) * 4),
                                            static_cast<GLsizei>(items.size()));
                    ++draw_calls_;
                    if (triangles) *triangles += static_cast<std::size_t>(p.count[lod] / 3) * items.size();
                }
            }
            glActiveTexture(GL_TEXTURE0);
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    // Each line becomes two vertices of its colour, sent in one call. The depth test is off, so
    // lines show through the world in front of them, and it is turned on again afterwards.
    void draw_lines(const WorldFrame& f, const Mat4& vp) {
        if (f.lines.empty()) return;
        std::vector<LineVertex> v;
        v.reserve(f.lines.size() * 2);
        for (const DebugLine& l : f.lines) {
            v.push_back({{l.from.x, l.from.y, l.from.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
            v.push_back({{l.to.x, l.to.y, l.to.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
        }
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(lines_.id);
        glUniformMatrix4fv(lines_["view_projection"], 1, GL_FALSE, vp.m.data());
        glBindVertexArray(line_vao_);
        glBindBuffer(GL_ARRAY_BUFFER, line_buffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(LineVertex)), v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size()));
        ++draw_calls_;
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    // The per-instance attributes of models, read from the model instance buffer.
    void bind_model_instance_attributes() {
        glBindBuffer(GL_ARRAY_BUFFER, model_instance_buffer_);
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(5 + i);
            glVertexAttribPointer(5 + i, 4, GL_FLOAT, GL_FALSE, sizeof(ModelInstanceData),
                                  reinterpret_cast<const void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
            glVertexAttribDivisor(5 + i, 1);
        }
    }

    // Builds a primitive's vertex array from its own vertex and index buffers plus the shared
    // instance buffer. That buffer may still be empty, because only its name and the layout are
    // recorded here.
    void upload(MeshGl& m, const MeshData& d) {
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex)), d.vertices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        // The index buffer binding is part of the vertex array's state, so it has to be made while
        // m.vao is bound and left alone until the array is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        m.count = static_cast<GLsizei>(d.indices.size());
        auto attrib = [](GLuint index, GLint size, std::size_t offset, GLsizei stride) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        };
        attrib(0, 3, 0, sizeof(Vertex));
        attrib(1, 3, 3 * sizeof(float), sizeof(Vertex));
        attrib(2, 2, 6 * sizeof(float), sizeof(Vertex));
        glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
        for (GLuint i = 0; i < 6; ++i) {
            attrib(3 + i, 4, i * 4 * sizeof(float), sizeof(InstanceData));
            glVertexAttribDivisor(3 + i, 1);
        }
        glBindVertexArray(0);
    }

    // The sampler uniforms by slot, not by terrain layer: slot 0 reads the first layer a chunk
    // shows, whichever that is.
    static constexpr const char* layer_names[4] = {"layer0", "layer1", "layer2", "layer3"};
    ModelCache models_;
    TerrainCache terrains_;
    Program shapes_, models_program_, shapes_depth_, models_depth_, sky_, lines_;
    Program terrain_[4];  // reading 1 to 4 layers' pictures
    GLuint instance_buffer_ = 0, model_instance_buffer_ = 0, line_buffer_ = 0, line_vao_ = 0, empty_vao_ = 0;
    GLuint shadow_texture_ = 0, shadow_fbo_ = 0, palette_texture_ = 0, white_texture_ = 0, layer_sampler_ = 0;
    // The rows allocated in the palette texture, often more than the frame uses; it never shrinks.
    int palette_rows_ = 0;
    bool shadows_ok_ = false;
    MeshGl meshes_[static_cast<int>(Mesh::Count)];
    float mesh_radius_[static_cast<int>(Mesh::Count)] = {};
    // These three lists are cleared and refilled by gather() each frame as members, so that their
    // memory is used again.
    std::vector<ShapeItem> shapes_items_;
    std::vector<ModelItem> model_items_;
    std::vector<float> palette_data_;
    int draw_calls_ = 0;
    std::size_t triangles_ = 0;
};

}  // namespace

// Needs a current context, since the shaders are compiled at once for its language. On failure it
// returns null with the reason in error, and the half-built renderer is destroyed here along with
// the programs it already had.
std::unique_ptr<Renderer> make_gl_renderer(std::string& error, std::function<void(const std::string&)> warn) {
    auto r = std::make_unique<GlRenderer>(std::move(warn));
    if (!r->init(error)) return nullptr;
    return r;
}

}  // namespace front
