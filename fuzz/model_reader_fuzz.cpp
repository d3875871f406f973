// Fuzzes the model reader with whole files: nothing may crash, leak or hang; a refused file says why
// in one line that names it, and a read one keeps every index within what it holds, so that posing it
// and drawing it cannot reach outside its arrays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model/gltf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto model = eng::read_glb(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.glb", error);
    if (!model) {
        if (error.rfind("fuzz.glb: ", 0) != 0 || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    const auto& m = *model;
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
        if (m.nodes[i].parent >= static_cast<int>(i)) __builtin_trap();
    if (m.palette_nodes.size() != m.inverse_binds.size() || m.palette_nodes.size() > eng::ModelLimits::palette) __builtin_trap();
    for (int n : m.palette_nodes)
        if (n < 0 || static_cast<std::size_t>(n) >= m.nodes.size()) __builtin_trap();
    for (const auto& p : m.primitives) {
        for (auto i : p.indices)
            if (i >= p.vertices.size()) __builtin_trap();
        for (const auto& v : p.vertices)
            for (auto j : v.joints)
                if (j >= m.palette_nodes.size() && !m.palette_nodes.empty()) __builtin_trap();
        if (p.material >= static_cast<int>(m.materials.size())) __builtin_trap();
    }
    for (const auto& c : m.clips)
        for (const auto& ch : c.channels)
            if (ch.node < 0 || static_cast<std::size_t>(ch.node) >= m.nodes.size()) __builtin_trap();
    // Posing touches every array the reader filled.
    std::vector<eng::Affine> globals, palette;
    std::vector<eng::ClipSample> samples;
    for (const auto& c : m.clips) samples.push_back({&c, c.duration * 0.5f, 1, true});
    eng::pose_model(m, samples.data(), static_cast<int>(samples.size()), globals, palette);
    return 0;
}
