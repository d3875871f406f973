/*
 * Builds the GPU copy of a model: its primitives are joined into one vertex and one index buffer,
 * with a range of indices for each level of detail, and its pictures become textures. get does
 * this at the first request and answers from a map keyed by the model's address after that; prune
 * frees the entries whose model is gone, and the destructor frees the rest.
 */
#include "front/model_cache.h"

#include <meshoptimizer.h>

#include <algorithm>

#include "front/gl.h"
#include "front/pictures.h"
#include "platform/picture_decoder.h"

namespace front {

namespace {

constexpr int max_model_picture_side = 2048;

// A coarser set of the primitive's triangles, about ratio of them; the full set when it cannot shrink.
std::vector<std::uint32_t> simplified(const eng::ModelPrimitive& p, float ratio) {
    // Whole triangles, and at least one: 36 indices at ratio 0.2 give 7.2, cut to 7 and then to 6,
    // which is two triangles.
    const std::size_t target = std::max<std::size_t>(3, static_cast<std::size_t>(static_cast<float>(p.indices.size()) * ratio) / 3 * 3);
    std::vector<std::uint32_t> out(p.indices.size());
    // The result indexes the same vertices, so the levels can share one vertex range. Reading
    // vertices[0] needs a vertex, which get checks first.
    const std::size_t n = meshopt_simplifySloppy(out.data(), p.indices.data(), p.indices.size(), p.vertices[0].position,
                                                 p.vertices.size(), sizeof(eng::ModelVertex), target, 0.05f, nullptr);
    if (n < 3) return p.indices;
    out.resize(n);
    return out;
}

}  // namespace

ModelCache::~ModelCache() {
    for (auto& [key, m] : models_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        for (unsigned t : m.textures)
            if (t) glDeleteTextures(1, &t);
    }
}

void ModelCache::prune() {
    for (auto it = models_.begin(); it != models_.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        GpuModel& m = it->second;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        for (unsigned t : m.textures)
            if (t) glDeleteTextures(1, &t);
        it = models_.erase(it);
    }
}

// The model must not be null. The reference stays good while other models are added, since map
// entries do not move, but it ends when prune erases the entry.
const GpuModel& ModelCache::get(const std::shared_ptr<const eng::Model>& model) {
    if (auto it = models_.find(model.get()); it != models_.end()) return it->second;
    GpuModel& g = models_[model.get()];
    g.source = model;
    const eng::Model& m = *model;
    g.centre = (m.bounds_min + m.bounds_max) * 0.5f;
    // Half the box's diagonal, so the sphere encloses the whole box: a box of 2 x 2 x 1 has radius
    // 1.5.
    g.radius = (m.bounds_max - m.bounds_min).length() * 0.5f;

    std::vector<eng::ModelVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (std::size_t i = 0; i < m.images.size(); ++i) {
        bool nearest = false;
        // One material asking for nearest is enough, even when others share the picture.
        for (const auto& mat : m.materials) nearest = nearest || (mat.image == static_cast<int>(i) && mat.nearest);
        std::string error;
        auto picture = kits::decode_picture(m.images[i], max_model_picture_side, m.file, error);
        // A failed picture still adds a 0, so textures keeps the same numbering as the model's
        // images.
        g.textures.push_back(picture ? upload_sprite(*picture, nearest).texture : 0);
        if (!picture)
            warn_("front: model " + m.file + ": picture " + std::to_string(i) + " cannot be decoded (" + error +
                  "); drawn in its colour");
    }
    for (const auto& p : m.primitives) {
        GpuPrimitive gp;
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), p.vertices.begin(), p.vertices.end());
        const float ratios[lod_levels] = {1.0f, 0.5f, 0.2f};
        for (int level = 0; level < lod_levels; ++level) {
            auto lod = level == 0 || p.vertices.empty() ? p.indices : simplified(p, ratios[level]);
            gp.first[level] = static_cast<unsigned>(indices.size());
            gp.count[level] = static_cast<int>(lod.size());
            // A primitive's indices count from its own first vertex: after 24 vertices of earlier
            // primitives, its index 5 becomes 29.
            for (auto i : lod) indices.push_back(base + i);
        }
        if (p.material >= 0) {
            const eng::ModelMaterial& mat = m.materials[static_cast<std::size_t>(p.material)];
            gp.color = mat.base_color;
            gp.see_through = mat.see_through || mat.base_color.a < 0.999f;
            if (mat.image >= 0) gp.texture = g.textures[static_cast<std::size_t>(mat.image)];
        }
        g.primitives.push_back(gp);
    }

    glGenVertexArrays(1, &g.vao);
    // The vertex array records the index buffer and the attributes set while it is bound, so it
    // stays bound until the instance attributes are in.
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(eng::ModelVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(eng::ModelVertex));
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(eng::ModelVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(eng::ModelVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(eng::ModelVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(eng::ModelVertex, joints)));
    glEnableVertexAttribArray(4);
    // Weights are normalised, so a byte of 255 arrives as 1, while the joints above keep their
    // whole values.
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(eng::ModelVertex, weights)));
    bind_instances_();
    glBindVertexArray(0);
    return g;
}

}  // namespace front
