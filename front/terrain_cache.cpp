/*
 * Turns height fields into GPU meshes and hands them out by field address and size. On a miss,
 * get() calls upload(), which computes a normal per grid point, measures square chunks of cells,
 * sorts them by the layers they show and writes the indices in that order. Each entry keeps only a
 * weak reference to its field; once that has expired, get() replaces the entry if its key comes up
 * again, and prune() drops it otherwise.
 */
#include "front/terrain_cache.h"

#include "front/gl.h"

#include <algorithm>
#include <cmath>

namespace front {

namespace {

// Cells along each side of a chunk: small enough that most chunks show only one or two layers.
constexpr int chunk_cells = 8;

// upload() states this layout again as byte offsets, 12 for the normal and 24 for the shares, so a
// change to the fields must be made there too.
struct TerrainVertex {
    float position[3];
    float normal[3];
    std::uint8_t shares[4];
};

// Leaves the names in t as they were, so the caller must drop the entry afterwards or they would
// be deleted twice.
void release(GpuTerrain& t) {
    glDeleteVertexArrays(1, &t.vao);
    glDeleteBuffers(1, &t.vbo);
    glDeleteBuffers(1, &t.ibo);
}

// Needs a field of at least two columns and two rows, since the spacing divides by one less than
// each.
GpuTerrain upload(const std::shared_ptr<const eng::HeightField>& field, eng::Vec2 size) {
    const eng::HeightField& f = *field;
    const eng::TerrainMesh mesh = eng::terrain_mesh(f, size);
    const int c = f.columns, r = f.rows;
    const float dx = size.x / static_cast<float>(c - 1), dz = size.y / static_cast<float>(r - 1);
    std::vector<TerrainVertex> vertices(mesh.points.size());
    for (int row = 0; row < r; ++row)
        for (int column = 0; column < c; ++column) {
            const auto i = static_cast<std::size_t>(row) * c + column;
            // The slope from the neighbours on either side (one side at the edges).
            const int c0 = std::max(column - 1, 0), c1 = std::min(column + 1, c - 1);
            const int r0 = std::max(row - 1, 0), r1 = std::min(row + 1, r - 1);
            // The span is two cells inside the grid and one at an edge. With dx 2 and heights 3
            // and 7 on either side, the slope is 4 / (2 * 2) = 1.
            const float sx = (f.height(c1, row) - f.height(c0, row)) / (dx * static_cast<float>(c1 - c0));
            const float sz = (f.height(column, r1) - f.height(column, r0)) / (dz * static_cast<float>(r1 - r0));
            const eng::Vec3 n = eng::Vec3{-sx, 1, -sz}.normalized();
            const eng::Vec3 p = mesh.points[i];
            vertices[i] = {
                {p.x, p.y, p.z}, {n.x, n.y, n.z}, {f.shares[i][0], f.shares[i][1], f.shares[i][2], f.shares[i][3]}};
        }
    // The triangles again, chunk by chunk: each chunk's cells are one range of the index buffer, and the
    // chunks showing the same layers follow each other so that those in view draw in few calls.
    struct Square {
        int row0, col0;
        GpuTerrain::Chunk chunk;
    };
    std::vector<Square> squares;
    for (int row0 = 0; row0 < r - 1; row0 += chunk_cells)
        for (int col0 = 0; col0 < c - 1; col0 += chunk_cells) {
            Square q{row0, col0, {}};
            // The last chunk of a row or column may be smaller: 20 points make 19 cells, so chunks
            // start at 0, 8 and 16 and the last has 3.
            const int row1 = std::min(row0 + chunk_cells, r - 1), col1 = std::min(col0 + chunk_cells, c - 1);
            eng::Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
            unsigned layers = 0;
            // Both ends are included because these are points, not cells: neighbouring chunks
            // share their border points, and a layer present only there still blends into this
            // chunk.
            for (int row = row0; row <= row1; ++row)
                for (int column = col0; column <= col1; ++column) {
                    const auto i = static_cast<std::size_t>(row) * c + column;
                    const eng::Vec3 p = mesh.points[i];
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                    for (unsigned k = 0; k < 4; ++k)
                        if (f.shares[i][k] > 0) layers |= 1u << k;
                }
            q.chunk.centre = (lo + hi) * 0.5f;
            q.chunk.radius = (hi - lo).length() * 0.5f;
            // A chunk without any share counts as showing layer 0, so the mask is never empty.
            q.chunk.layers = layers != 0 ? layers : 1;
            squares.push_back(q);
        }
    // Stable, so chunks with equal masks stay row by row.
    std::stable_sort(squares.begin(), squares.end(),
                     [](const Square& a, const Square& b) { return a.chunk.layers < b.chunk.layers; });
    GpuTerrain t;
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.triangles.size());
    for (Square& q : squares) {
        q.chunk.first = static_cast<unsigned>(indices.size());
        const int row1 = std::min(q.row0 + chunk_cells, r - 1), col1 = std::min(q.col0 + chunk_cells, c - 1);
        for (int row = q.row0; row < row1; ++row)
            for (int column = q.col0; column < col1; ++column) {
                // Each cell has six indices, stored row by row: with 20 columns, row 2, column 3
                // starts at (2 * 19 + 3) * 6 = 246.
                const std::size_t cell = (static_cast<std::size_t>(row) * (c - 1) + column) * 6;
                indices.insert(indices.end(), mesh.triangles.begin() + static_cast<std::ptrdiff_t>(cell),
                               mesh.triangles.begin() + static_cast<std::ptrdiff_t>(cell + 6));
            }
        q.chunk.count = static_cast<int>(indices.size() - q.chunk.first);
        t.chunks.push_back(q.chunk);
    }
    glGenVertexArrays(1, &t.vao);
    glBindVertexArray(t.vao);
    glGenBuffers(1, &t.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, t.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(TerrainVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &t.ibo);
    // The vertex array records this binding, so it must be bound here and unbound before another
    // index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    // Normalised: a share byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TerrainVertex),
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    t.source = field;
    return t;
}

}  // namespace

TerrainCache::~TerrainCache() {
    for (auto& [key, t] : terrains_) release(t);
}

const GpuTerrain& TerrainCache::get(const std::shared_ptr<const eng::HeightField>& field, eng::Vec2 size) {
    const Key key{field.get(), {size.x, size.y}};
    auto it = terrains_.find(key);
    if (it != terrains_.end() && it->second.source.expired()) {  // another field now at the same address
        release(it->second);
        terrains_.erase(it);
        it = terrains_.end();
    }
    if (it == terrains_.end()) it = terrains_.emplace(key, upload(field, size)).first;
    return it->second;
}

void TerrainCache::prune() {
    for (auto it = terrains_.begin(); it != terrains_.end();)
        if (it->second.source.expired()) {
            release(it->second);
            // Erasing invalidates this iterator, so the loop goes on from the one returned.
            it = terrains_.erase(it);
        } else {
            ++it;
        }
}

}  // namespace front
