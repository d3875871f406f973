#pragma once
// Models as the GPU holds them: one vertex and one index buffer per model, each primitive's triangles
// at three levels of detail (all of them, about half, about a fifth: simplified with meshoptimizer),
// and the base-colour pictures decoded with the game's picture decoder. Uploaded on first sight and
// kept while the model lives; a picture that cannot be decoded is said once and the part drawn in
// its material's colour. Needs the OpenGL context current.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/model.h"

namespace front {

constexpr int lod_levels = 3;

struct GpuPrimitive {
    unsigned first[lod_levels] = {};  // first index of each level in the model's index buffer
    int count[lod_levels] = {};
    unsigned texture = 0;
    eng::Color color;
    bool see_through = false;
};

struct GpuModel {
    unsigned vao = 0, vbo = 0, ibo = 0;
    std::vector<GpuPrimitive> primitives;
    std::vector<unsigned> textures;  // one per picture of the model (0: not decodable)
    std::weak_ptr<const eng::Model> source;
    eng::Vec3 centre;  // of the rest pose's bounds, model space
    float radius = 0;
};

class ModelCache {
public:
    // The instance buffer's layout is the renderer's; it sets up the per-instance attributes on
    // every new vertex array with this.
    ModelCache(std::function<void()> bind_instance_attributes, std::function<void(const std::string&)> warn)
        : bind_instances_(std::move(bind_instance_attributes)), warn_(std::move(warn)) {}
    ~ModelCache();
    ModelCache(const ModelCache&) = delete;
    ModelCache& operator=(const ModelCache&) = delete;

    const GpuModel& get(const std::shared_ptr<const eng::Model>& model);
    // Lets go of the models nobody holds any more.
    void prune();

private:
    std::function<void()> bind_instances_;
    std::function<void(const std::string&)> warn_;
    std::map<const eng::Model*, GpuModel> models_;
};

}  // namespace front
