// The OpenGL 3.3 / ES 3.0 renderer: one vertex array per primitive, one shader with a sun, ambient light and
// linear fog, and an instance buffer filled per batch of equal primitive, picture and blending.

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "front/gl.h"
#include "front/renderer.h"

namespace front {

namespace {

struct Vertex {
    float px, py, pz, nx, ny, nz, u, v;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// A quad facing along normal n, spanned by a (u) and b (v) with a x b along n.
void add_face(MeshData& m, eng::Vec3 centre, eng::Vec3 a, eng::Vec3 b, eng::Vec3 n) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    const eng::Vec3 corners[4] = {centre - a - b, centre + a - b, centre + a + b, centre - a + b};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        m.vertices.push_back({corners[i].x, corners[i].y, corners[i].z, n.x, n.y, n.z, uv[i][0], uv[i][1]});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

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

MeshData plane() {
    MeshData m;
    add_face(m, {}, {0.5f, 0, 0}, {0, 0, -0.5f}, {0, 1, 0});
    return m;
}

MeshData sphere(int rings, int segments) {
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        const float phi = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * 3.14159265f * static_cast<float>(s) / static_cast<float>(segments);
            const eng::Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            m.vertices.push_back({n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z,
                                  static_cast<float>(s) / static_cast<float>(segments),
                                  1 - static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = r * row + s, b = a + row;
            for (std::uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(i);
        }
    return m;
}

MeshData cylinder(int segments) {
    MeshData m;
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
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
        for (std::uint32_t i : {s, s + row, s + 1, s + 1, s + row, s + row + 1}) m.indices.push_back(i);
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? 0.5f : -0.5f;
        const auto centre = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({0, y, 0, 0, cap ? 1.0f : -1.0f, 0, 0.5f, 0.5f});
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        ring(y, false, cap ? 1.0f : -1.0f);
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            if (cap) m.indices.insert(m.indices.end(), {centre, first + s + 1, first + s});
            else m.indices.insert(m.indices.end(), {centre, first + s, first + s + 1});
        }
    }
    return m;
}

const char* vertex_source = R"(layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 model0;
layout(location = 4) in vec4 model1;
layout(location = 5) in vec4 model2;
layout(location = 6) in vec4 model3;
layout(location = 7) in vec4 color;
layout(location = 8) in vec4 params;  // texture repeat u, v; unlit
uniform mat4 view_projection;
out vec3 world_normal;
out vec3 world_position;
out vec2 texture_uv;
out vec4 tint;
flat out float unlit;
void main() {
    mat4 model = mat4(model0, model1, model2, model3);
    vec4 world = model * vec4(position, 1.0);
    world_position = world.xyz;
    world_normal = mat3(model) * normal;
    texture_uv = uv * params.xy;
    tint = color;
    unlit = params.z;
    gl_Position = view_projection * world;
}
)";

const char* fragment_source = R"(in vec3 world_normal;
in vec3 world_position;
in vec2 texture_uv;
in vec4 tint;
flat in float unlit;
uniform sampler2D picture;
uniform bool textured;
uniform vec3 sun_direction;
uniform vec3 sun_color;
uniform vec3 ambient;
uniform vec3 fog_color;
uniform vec2 fog_range;
uniform vec3 eye;
out vec4 out_color;
void main() {
    vec4 base = tint;
    if (textured) base *= texture(picture, texture_uv);
    if (unlit > 0.5) {
        out_color = base;
        return;
    }
    vec3 n = normalize(world_normal);
    float light = max(dot(n, -sun_direction), 0.0);
    vec3 shaded = base.rgb * (ambient + sun_color * light);
    float fog = 0.0;
    if (fog_range.y > fog_range.x)
        fog = clamp((distance(world_position, eye) - fog_range.x) / (fog_range.y - fog_range.x), 0.0, 1.0);
    out_color = vec4(mix(shaded, fog_color, fog), base.a);
}
)";

GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {glsl_prelude(), source};
    glShaderSource(s, 2, parts, nullptr);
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

struct InstanceData {
    float model[16];
    float color[4];
    float params[4];
};

class GlRenderer final : public Renderer {
public:
    bool init(std::string& error) {
        GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, error);
        if (!vs) return false;
        GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, error);
        if (!fs) {
            glDeleteShader(vs);
            return false;
        }
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (!ok) {
            error = "shader program does not link";
            return false;
        }
        glGenBuffers(1, &instance_buffer_);
        const MeshData data[] = {box(), sphere(12, 20), cylinder(20), plane()};
        for (int i = 0; i < static_cast<int>(Mesh::Count); ++i) upload(meshes_[i], data[i]);
        for (const char* name : {"view_projection", "picture", "textured", "sun_direction", "sun_color", "ambient",
                                 "fog_color", "fog_range", "eye"})
            uniforms_[name] = glGetUniformLocation(program_, name);
        return true;
    }

    ~GlRenderer() override {
        for (auto& m : meshes_) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        glDeleteBuffers(1, &instance_buffer_);
        glDeleteProgram(program_);
    }

    void draw(const WorldFrame& f, int width, int height) override {
        draw_calls_ = 0;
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
        glUseProgram(program_);
        const Mat4 vp = f.projection * f.view;
        glUniformMatrix4fv(uniforms_["view_projection"], 1, GL_FALSE, vp.m.data());
        glUniform1i(uniforms_["picture"], 0);
        const eng::Vec3 sun = f.sun_direction.normalized();
        glUniform3f(uniforms_["sun_direction"], sun.x, sun.y, sun.z);
        glUniform3f(uniforms_["sun_color"], f.sun_color.r, f.sun_color.g, f.sun_color.b);
        glUniform3f(uniforms_["ambient"], f.ambient.r, f.ambient.g, f.ambient.b);
        glUniform3f(uniforms_["fog_color"], f.fog_color.r, f.fog_color.g, f.fog_color.b);
        glUniform2f(uniforms_["fog_range"], f.fog_start, f.fog_end);
        glUniform3f(uniforms_["eye"], f.eye.x, f.eye.y, f.eye.z);

        // Batches: opaque ones first, then see-through ones with blending and no depth writes.
        using Key = std::tuple<bool, int, unsigned>;
        std::map<Key, std::vector<InstanceData>> batches;
        for (const Instance& i : f.instances) {
            InstanceData d;
            std::copy(i.model.m.begin(), i.model.m.end(), d.model);
            d.color[0] = i.color.r, d.color[1] = i.color.g, d.color[2] = i.color.b, d.color[3] = i.color.a;
            d.params[0] = i.texture_repeat.x, d.params[1] = i.texture_repeat.y, d.params[2] = i.unlit ? 1.0f : 0.0f;
            d.params[3] = 0;
            batches[{i.color.a < 0.999f, static_cast<int>(i.mesh), i.texture}].push_back(d);
        }
        for (auto& [key, items] : batches) {
            const auto& [see_through, mesh, texture] = key;
            if (see_through) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            glUniform1i(uniforms_["textured"], texture != 0);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture);
            const MeshGl& m = meshes_[mesh];
            glBindVertexArray(m.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(items.size() * sizeof(InstanceData)), items.data(),
                         GL_STREAM_DRAW);
            glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(items.size()));
            ++draw_calls_;
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
    }

    int draw_calls() const override { return draw_calls_; }

private:
    struct MeshGl {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };

    void upload(MeshGl& m, const MeshData& d) {
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex)), d.vertices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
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

    GLuint program_ = 0;
    GLuint instance_buffer_ = 0;
    MeshGl meshes_[static_cast<int>(Mesh::Count)];
    std::map<std::string, GLint> uniforms_;
    int draw_calls_ = 0;
};

}  // namespace

std::unique_ptr<Renderer> make_gl_renderer(std::string& error) {
    auto r = std::make_unique<GlRenderer>();
    if (!r->init(error)) return nullptr;
    return r;
}

}  // namespace front
