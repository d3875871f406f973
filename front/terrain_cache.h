#pragma once
// Terrains as the GPU holds them: one vertex buffer (position, normal, the four layers' shares) and one
// index buffer per height field and size, its triangles grouped in square chunks of the grid so that
// only the chunks in view are drawn, and each chunk knows which layers it shows so that it reads only
// their pictures. Uploaded on first sight, kept while the field lives. Needs the OpenGL context current.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/terrain.h"

namespace front {

struct GpuTerrain {
    struct Chunk {
        unsigned first = 0;  // first index
        int count = 0;
        eng::Vec3 centre;  // local space
        float radius = 0;
        unsigned layers = 1;  // bit k set where layer k has a share at some point of the chunk
    };
    unsigned vao = 0, vbo = 0, ibo = 0;
    std::vector<Chunk> chunks;  // in index order: by layers, then row by row
    std::weak_ptr<const eng::HeightField> source;
};

class TerrainCache {
public:
    TerrainCache() = default;
    ~TerrainCache();
    TerrainCache(const TerrainCache&) = delete;
    TerrainCache& operator=(const TerrainCache&) = delete;

    const GpuTerrain& get(const std::shared_ptr<const eng::HeightField>& field, eng::Vec2 size);
    // Lets go of the terrains nobody holds any more.
    void prune();

private:
    using Key = std::pair<const eng::HeightField*, std::pair<float, float>>;
    std::map<Key, GpuTerrain> terrains_;
};

}  // namespace front
