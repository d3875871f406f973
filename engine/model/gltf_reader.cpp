// glTF 2.0 binary files through Debian's tinygltf, with file access and picture decoding switched off:
// tinygltf parses the JSON and splits the chunks; everything read from buffers is checked here.
#include <fstream>  // tinygltf's writers need it declared first

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_FS
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/model/gltf_reader.h"
#include "platform/engine/json.h"

namespace eng {

namespace {

namespace tg = tinygltf;
using Limits = ModelLimits;

// Thrown inside this file only, caught by read_glb: one reason per refused file.
struct Refused {
    // Reads as the rest of a sentence after the file name: read_glb joins them as file + ": " +
    // reason, which is why some reasons start with "has" or "needs".
    std::string reason;
};
// Being noreturn, it lets callers go straight on to use the value they have just tested, with no
// else branch and no return code to pass up through the readers.
[[noreturn]] void refuse(std::string reason) { throw Refused{std::move(reason)}; }

bool finite(float v) { return std::isfinite(v); }

// Bytes in one component. Types outside this list, such as double, give 0, which read_accessor
// turns into a refusal.
std::size_t component_size(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// Numbers in one element. The 2x2 and 3x3 matrix types fall to 0 because glTF pads their columns,
// and the tightly packed walk in read_accessor would misread them.
std::size_t component_count(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        case TINYGLTF_TYPE_MAT4: return 16;
        default: return 0;
    }
}

// The bytes a buffer view covers, checked against its buffer.
std::string_view view_bytes(const tg::Model& m, int index, const std::string& what) {
    // The sign is tested before the cast because tinygltf uses -1 for an index that was not given.
    if (index < 0 || static_cast<std::size_t>(index) >= m.bufferViews.size())
        refuse(what + " names buffer view " + std::to_string(index) + ", which does not exist");
    const tg::BufferView& v = m.bufferViews[static_cast<std::size_t>(index)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m.buffers.size())
        refuse("buffer view " + std::to_string(index) + " names a buffer that does not exist");
    const auto& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
    // The length is compared with what is left after the offset, since adding the two could wrap.
    // With a buffer of 100 bytes, offset 40 and length 70, 70 > 60 refuses. The offset test must
    // come first, or the subtraction itself would wrap below zero.
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
        refuse("buffer view " + std::to_string(index) + " reaches past its buffer");
    // The result points into the model's own buffer, so it holds only while m lives and its
    // buffers are left alone.
    return {reinterpret_cast<const char*>(data.data()) + v.byteOffset, v.byteLength};
}

// An accessor's elements as floats (integers as they are, normalised ones scaled to 0..1 or -1..1),
// components values per element; refused when the accessor is of another shape or reaches past its data.
std::vector<float> read_accessor(const tg::Model& m, int index, std::initializer_list<int> types,
                                 std::size_t max_count, const std::string& what) {
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
        refuse(what + " names accessor " + std::to_string(index) + ", which does not exist");
    const tg::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    const std::string name = "accessor " + std::to_string(index) + " (" + what + ")";
    // A sparse accessor keeps replacement values in further buffer views, which the plain walk
    // below would miss.
    if (a.sparse.isSparse) refuse(name + " is sparse, which models may not use");
    if (std::find(types.begin(), types.end(), a.type) == types.end()) refuse(name + " has the wrong element type");
    const std::size_t comps = component_count(a.type), size = component_size(a.componentType);
    if (!comps || !size) refuse(name + " has an unknown component type");
    // Tested before the allocation: count is just a number in the JSON, so a tiny file could
    // otherwise ask for an enormous vector.
    if (a.count > max_count) refuse(name + " holds " + std::to_string(a.count) + " elements, more than " +
                                    std::to_string(max_count));
    std::vector<float> out(a.count * comps, 0.0f);
    // Has to return before the range check, where a.count - 1 would wrap for an empty accessor.
    if (a.count == 0) return out;
    // glTF lets an accessor without a view stand for all zeros; such accessors are refused here
    // unless they are empty.
    if (a.bufferView < 0) refuse(name + " has no buffer view");
    // Also proves a.bufferView to be a valid index, which the unchecked lookups of the stride
    // below depend on.
    const std::string_view bytes = view_bytes(m, a.bufferView, name);
    const std::size_t element = comps * size;
    // A stride of 0 means the elements are packed one after another, so the step is then the
    // element's own size.
    const std::size_t stride = m.bufferViews[static_cast<std::size_t>(a.bufferView)].byteStride ?
                                   m.bufferViews[static_cast<std::size_t>(a.bufferView)].byteStride :
                                   element;
    if (stride < element) refuse(name + " has a stride shorter than its elements");
    // 64-bit sums: count and stride are bounded above, so none of these can wrap.
    const std::uint64_t end = std::uint64_t(a.byteOffset) + std::uint64_t(stride) * (a.count - 1) + element;
    // The offset is tested on its own as well, because it has no upper bound of its own and a huge
    // one could wrap the sum in end to a small number.
    if (a.byteOffset > bytes.size() || end > bytes.size()) refuse(name + " reads past its buffer view");
    const char* base = bytes.data() + a.byteOffset;
    for (std::size_t i = 0; i < a.count; ++i) {
        const char* e = base + i * stride;
        for (std::size_t c = 0; c < comps; ++c) {
            const char* p = e + c * size;
            float v = 0;
            switch (a.componentType) {
                // Copied with memcpy because the offsets come from the file and may leave p
                // unaligned for a float. The bytes are taken in the order they lie, which matches
                // glTF on a little-endian machine.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
                    auto u = static_cast<std::uint8_t>(*p);
                    // A normalised byte of 255 becomes exactly 1, and 51 becomes 0.2.
                    v = a.normalized ? static_cast<float>(u) / 255.0f : static_cast<float>(u);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    auto s = static_cast<std::int8_t>(*p);
                    // The signed range has one more negative value than positive: -128 / 127 is
                    // about -1.008, so it is raised to -1. The 16-bit case does the same for
                    // -32768.
                    v = a.normalized ? std::max(-1.0f, static_cast<float>(s) / 127.0f) : static_cast<float>(s);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t u;
                    std::memcpy(&u, p, 2);
                    v = a.normalized ? static_cast<float>(u) / 65535.0f : static_cast<float>(u);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    std::int16_t s;
                    std::memcpy(&s, p, 2);
                    v = a.normalized ? std::max(-1.0f, static_cast<float>(s) / 32767.0f) : static_cast<float>(s);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    std::uint32_t u;
                    std::memcpy(&u, p, 4);
                    // The normalised flag is not looked at for this type. Above 2^24 a float
                    // cannot hold every integer, so 16777217 comes out as 16777216; triangle
                    // indices go through read_indices for that reason.
                    v = static_cast<float>(u);
                    break;
                }
            }
            // Only the float case can fail here. Callers can therefore compare the results with
            // limits without thinking of NaN, for which every such comparison would be false.
            if (!finite(v)) refuse(name + " holds a value that is not a finite number");
            out[i * comps + c] = v;
        }
    }
    return out;
}

// Indices need all 32 bits, which floats do not keep.
std::vector<std::uint32_t> read_indices(const tg::Model& m, int index, std::size_t vertex_count, const std::string& what) {
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
        refuse(what + " names accessor " + std::to_string(index) + ", which does not exist");
    const tg::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    const std::string name = "accessor " + std::to_string(index) + " (" + what + ")";
    if (a.sparse.isSparse) refuse(name + " is sparse, which models may not use");
    const std::size_t size = component_size(a.componentType);
    // glTF indices are unsigned only. Once this has passed, size is 1, 2 or 4, which the three-way
    // read below takes for granted.
    if (a.type != TINYGLTF_TYPE_SCALAR || !(a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                            a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                                            a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
        refuse(name + " is not a list of unsigned integers");
    if (a.count > Limits::indices) refuse(name + " holds more than " + std::to_string(Limits::indices) + " indices");
    // Every three indices make one triangle, so a count of 7 would leave one over. The winding
    // swap in read_meshes works in the same groups of three.
    if (a.count % 3) refuse(name + " does not hold whole triangles");
    std::vector<std::uint32_t> out(a.count);
    // As in read_accessor, an empty list must leave before a.count - 1 is computed.
    if (a.count == 0) return out;
    if (a.bufferView < 0) refuse(name + " has no buffer view");
    const std::string_view bytes = view_bytes(m, a.bufferView, name);
    const std::size_t stride =
        m.bufferViews[static_cast<std::size_t>(a.bufferView)].byteStride ? m.bufferViews[static_cast<std::size_t>(a.bufferView)].byteStride : size;
    if (stride < size) refuse(name + " has a stride shorter than its elements");
    // The same sum as in read_accessor: the last index needs size bytes, not a full stride.
    const std::uint64_t end = std::uint64_t(a.byteOffset) + std::uint64_t(stride) * (a.count - 1) + size;
    if (a.byteOffset > bytes.size() || end > bytes.size()) refuse(name + " reads past its buffer view");
    for (std::size_t i = 0; i < a.count; ++i) {
        const char* p = bytes.data() + a.byteOffset + i * stride;
        std::uint32_t v = 0;
        if (size == 1) v = static_cast<std::uint8_t>(*p);
        else if (size == 2) {
            std::uint16_t u;
            std::memcpy(&u, p, 2);
            v = u;
        } else std::memcpy(&v, p, 4);
        // Each index is checked here, so whoever uses the primitive later can look up its vertices
        // without testing again. With no vertices at all, any index is refused.
        if (v >= vertex_count)
            refuse(name + " names vertex " + std::to_string(v) + " of " + std::to_string(vertex_count));
        out[i] = v;
    }
    return out;
}

// The file's right-handed space mirrored along x into the engine's left-handed one.
Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// A mirror along x keeps the x part of a rotation axis and turns the sense of rotation about y and
// z. A quarter turn about z, (0, 0, 0.707, 0.707), takes +x to +y in the file; mirrored it is (0,
// 0, -0.707, 0.707) and takes -x to +y.
Quat mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }

// A column-major glTF matrix, mirrored: M' = S M S with S = diag(-1, 1, 1).
Affine mirrored_matrix(const float* c) {
    // The result is stored row by row, three rows of four with the translation in the last column;
    // the fourth row of the glTF matrix is dropped.
    Affine a;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 4; ++col) {
            // S on the left negates row 0 and S on the right negates column 0, so the top left
            // entry is negated twice and keeps its sign. The x translation c[12] has only its row
            // at 0 and lands negated in m[3]; c[1] has only its column at 0 and lands negated in
            // m[4].
            const float sign = (r == 0) != (col == 0) ? -1.0f : 1.0f;
            a.m[static_cast<std::size_t>(r * 4 + col)] = c[col * 4 + r] * sign;
        }
    return a;
}

// An empty vector is how tinygltf shows a property the node leaves out, so it gives the fallback
// and is no error. Any other length than three is refused.
Vec3 checked_vec3(const std::vector<double>& v, Vec3 fallback, const std::string& what, float limit) {
    if (v.empty()) return fallback;
    if (v.size() != 3) refuse(what + " does not have three numbers");
    Vec3 out{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    for (float f : {out.x, out.y, out.z})
        if (!finite(f) || std::fabs(f) > limit) refuse(what + " is not a finite number within " + std::to_string(static_cast<int>(limit)));
    return out;
}

// Flattens the hierarchy into out.nodes and fills order, which maps a node's number in the file to
// its index in out.nodes. Every later pass must send the file's node numbers through order before
// storing them.
void read_nodes(const tg::Model& in, Model& out, std::vector<int>& order) {
    const std::size_t n = in.nodes.size();
    if (n > Limits::nodes) refuse("has " + std::to_string(n) + " nodes, more than " + std::to_string(Limits::nodes));
    // The parent of each node by file number; -1 marks a root.
    std::vector<int> parent(n, -1);
    for (std::size_t i = 0; i < n; ++i)
        for (int c : in.nodes[i].children) {
            if (c < 0 || static_cast<std::size_t>(c) >= n) refuse("node " + std::to_string(i) + " has a child that does not exist");
            // A node listed twice is refused even when both entries are under the same parent.
            // With one parent at most, the walk below reaches a node no more than once, so it must
            // end.
            if (parent[static_cast<std::size_t>(c)] != -1 || static_cast<std::size_t>(c) == i)
                refuse("node " + std::to_string(c) + " has more than one parent");
            parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
        }
    // Parents before children: a walk from the roots; a node it never reaches sits in a cycle.
    order.assign(n, -1);
    std::vector<int> sorted;
    // Roots go in first, in file order. In a cycle every node has a parent, so none of its nodes
    // starts a walk.
    for (std::size_t i = 0; i < n; ++i)
        if (parent[i] < 0) sorted.push_back(static_cast<int>(i));
    // sorted grows while it is being walked, level by level, so it is indexed by k: an iterator
    // would be lost when push_back moves the storage.
    for (std::size_t k = 0; k < sorted.size(); ++k)
        for (int c : in.nodes[static_cast<std::size_t>(sorted[k])].children) sorted.push_back(c);
    if (sorted.size() != n) refuse("its node hierarchy has a cycle");
    // The inverse of sorted. If node 0 is a child of node 2 and node 1 stands alone, sorted is 1,
    // 2, 0 and order is 2, 0, 1.
    for (std::size_t k = 0; k < n; ++k) order[static_cast<std::size_t>(sorted[k])] = static_cast<int>(k);
    out.nodes.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const tg::Node& src = in.nodes[static_cast<std::size_t>(sorted[k])];
        const std::string what = "node " + std::to_string(sorted[k]);
        ModelNode& node = out.nodes[k];
        node.name = src.name;
        const int p = parent[static_cast<std::size_t>(sorted[k])];
        // The parent was placed earlier in sorted, so this index is always below k. compute_bounds
        // relies on that to get by with a single pass.
        node.parent = p < 0 ? -1 : order[static_cast<std::size_t>(p)];
        // A matrix takes precedence: when it is there, the node's separate translation, rotation
        // and scale are not read.
        if (src.matrix.size() == 16) {
            float c[16];
            for (int i = 0; i < 16; ++i) {
                c[i] = static_cast<float>(src.matrix[static_cast<std::size_t>(i)]);
                if (!finite(c[i])) refuse(what + " has a matrix that is not finite");
            }
            const Affine a = mirrored_matrix(c);
            node.translation = a.translation();
            // The columns of the 3x3 part are the images of the axes, so their lengths are the
            // scales: a matrix that doubles x has a first column of length 2.
            node.scale = {Vec3{a.m[0], a.m[4], a.m[8]}.length(), Vec3{a.m[1], a.m[5], a.m[9]}.length(),
                          Vec3{a.m[2], a.m[6], a.m[10]}.length()};
            node.rotation = a.rotation();
        } else if (!src.matrix.empty()) {
            refuse(what + " has a matrix that is not 16 numbers");
        } else {
            // Translation is mirrored but scale is not, since S M S leaves a diagonal matrix as it
            // was.
            node.translation = mirror(checked_vec3(src.translation, {}, what + " translation", Limits::coordinate));
            node.scale = checked_vec3(src.scale, Vec3::one(), what + " scale", Limits::coordinate);
            // A node that gives no rotation keeps the default of ModelNode.
            if (!src.rotation.empty()) {
                if (src.rotation.size() != 4) refuse(what + " rotation does not have four numbers");
                Quat q{static_cast<float>(src.rotation[0]), static_cast<float>(src.rotation[1]),
                       static_cast<float>(src.rotation[2]), static_cast<float>(src.rotation[3])};
                if (!finite(q.x) || !finite(q.y) || !finite(q.z) || !finite(q.w)) refuse(what + " rotation is not finite");
                // Normalised because float rounding, or the file itself, can leave the length
                // slightly off 1.
                node.rotation = mirror(q).normalized();
            }
        }
        // Needed for nodes given by a matrix, whose translation has only been tested for being
        // finite; the other branch has already applied the limit in checked_vec3.
        if (std::fabs(node.translation.x) > Limits::coordinate || std::fabs(node.translation.y) > Limits::coordinate ||
            std::fabs(node.translation.z) > Limits::coordinate)
            refuse(what + " lies farther than " + std::to_string(static_cast<int>(Limits::coordinate)) + " m out");
    }
}

// Pictures come first because each material checks its picture against out.images. One entry is
// added per picture in the file, so picture numbers carry over unchanged.
void read_images_and_materials(const tg::Model& in, Model& out) {
    if (in.images.size() > Limits::images) refuse("has more than " + std::to_string(Limits::images) + " pictures");
    for (std::size_t i = 0; i < in.images.size(); ++i) {
        const tg::Image& img = in.images[i];
        // A picture may also be named by a URI; only those held in a buffer view are taken, so a
        // model never leads to other files.
        if (img.bufferView < 0) refuse("picture " + std::to_string(i) + " is not stored in the file");
        const std::string_view bytes = view_bytes(in, img.bufferView, "picture " + std::to_string(i));
        // The size in the message is written out by hand and has to be changed together with
        // Limits::image_bytes.
        if (bytes.size() > Limits::image_bytes) refuse("picture " + std::to_string(i) + " is larger than 4 MiB");
        out.images.emplace_back(bytes);
    }
    for (std::size_t i = 0; i < in.materials.size(); ++i) {
        const tg::Material& src = in.materials[i];
        ModelMaterial mat;
        const auto& f = src.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) {
            mat.base_color = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3])};
            for (float v : {mat.base_color.r, mat.base_color.g, mat.base_color.b, mat.base_color.a})
                if (!finite(v)) refuse("material " + std::to_string(i) + " has a colour that is not finite");
        }
        const int t = src.pbrMetallicRoughness.baseColorTexture.index;
        if (t >= 0) {
            if (static_cast<std::size_t>(t) >= in.textures.size()) refuse("material " + std::to_string(i) + " names a texture that does not exist");
            // A material names a texture, and the texture names a picture and a sampler, so two
            // indices have to be checked before the picture is known.
            const int source = in.textures[static_cast<std::size_t>(t)].source;
            if (source < 0 || static_cast<std::size_t>(source) >= out.images.size())
                refuse("texture " + std::to_string(t) + " names a picture that does not exist");
            mat.image = source;
            const int sampler = in.textures[static_cast<std::size_t>(t)].sampler;
            // The sampler only selects the filter, so one that is absent or out of range is passed
            // over and mat.nearest keeps its default. Only the magnification filter is considered.
            if (sampler >= 0 && static_cast<std::size_t>(sampler) < in.samplers.size())
                mat.nearest = in.samplers[static_cast<std::size_t>(sampler)].magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST;
        }
        // Of glTF's three alpha modes, MASK is treated like OPAQUE here.
        mat.see_through = src.alphaMode == "BLEND";
        out.materials.push_back(mat);
    }
}

// Skins first, each joint a palette slot; then one slot per node whose mesh is not skinned.
void read_palette(const tg::Model& in, const std::vector<int>& order, Model& out, std::vector<int>& skin_offsets) {
    // Palette slots are handed out in order, skin after skin. With skins of 20 and 12 joints the
    // offsets are 0 and 20, so joint 3 of the second skin is slot 23, and the slots for unskinned
    // mesh nodes start at 32.
    for (std::size_t s = 0; s < in.skins.size(); ++s) {
        const tg::Skin& skin = in.skins[s];
        skin_offsets.push_back(static_cast<int>(out.palette_nodes.size()));
        // Counted before anything is added, so the palette never grows past the limit.
        if (out.palette_nodes.size() + skin.joints.size() > Limits::palette)
            refuse("skin " + std::to_string(s) + " brings the joints to " +
                   std::to_string(out.palette_nodes.size() + skin.joints.size()) + ", more than " + std::to_string(Limits::palette));
        std::vector<float> binds;
        if (skin.inverseBindMatrices >= 0)
            binds = read_accessor(in, skin.inverseBindMatrices, {TINYGLTF_TYPE_MAT4}, Limits::palette,
                                  "skin " + std::to_string(s) + " inverse bind matrices");
        // binds holds 16 floats per matrix. Spare matrices beyond the joints are ignored, while an
        // empty accessor counts as if none had been named.
        if (!binds.empty() && binds.size() < skin.joints.size() * 16)
            refuse("skin " + std::to_string(s) + " has fewer inverse bind matrices than joints");
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            const int node = skin.joints[j];
            if (node < 0 || static_cast<std::size_t>(node) >= in.nodes.size())
                refuse("skin " + std::to_string(s) + " names a joint node that does not exist");
            // palette_nodes and inverse_binds must grow together, one entry each per slot, because
            // compute_bounds pairs them by index. A node that serves two skins gets a slot in
            // each, as its bind matrix may differ.
            out.palette_nodes.push_back(order[static_cast<std::size_t>(node)]);
            out.inverse_binds.push_back(binds.empty() ? Affine{} : mirrored_matrix(&binds[j * 16]));
        }
    }
}

// Rounds to the nearest whole number, halves away from zero, and clamps before narrowing, because
// a value such as 256 would otherwise wrap to 0.
std::uint8_t byte_of(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Goes through nodes, not meshes: a mesh used by two nodes is written out twice, as the palette
// slots stored in its vertices differ from node to node. Meshes that no node uses are left out.
void read_meshes(const tg::Model& in, const std::vector<int>& order, const std::vector<int>& skin_offsets, Model& out) {
    // Running totals for the whole model, so the limits apply to all primitives together.
    std::size_t vertices = 0, indices = 0;
    std::map<int, int> rigid_slot;  // node -> palette slot
    for (std::size_t i = 0; i < in.nodes.size(); ++i) {
        const tg::Node& node = in.nodes[i];
        if (node.mesh < 0) continue;
        if (static_cast<std::size_t>(node.mesh) >= in.meshes.size()) refuse("node " + std::to_string(i) + " names a mesh that does not exist");
        if (node.skin >= 0 && static_cast<std::size_t>(node.skin) >= in.skins.size())
            refuse("node " + std::to_string(i) + " names a skin that does not exist");
        const int node_index = order[i];
        // Stays -1 for a skinned mesh; the vertex loop below uses the sign to tell the two kinds
        // apart.
        int rigid = -1;
        std::size_t joint_count = 0;
        int offset = 0;
        if (node.skin >= 0) {
            joint_count = in.skins[static_cast<std::size_t>(node.skin)].joints.size();
            offset = skin_offsets[static_cast<std::size_t>(node.skin)];
        } else {
            auto it = rigid_slot.find(node_index);
            if (it == rigid_slot.end()) {
                // Slots are stored in vertices as single bytes, so Limits::palette must not be
                // raised above 256.
                if (out.palette_nodes.size() + 1 > Limits::palette)
                    refuse("needs more than " + std::to_string(Limits::palette) + " joints and mesh nodes");
                it = rigid_slot.emplace(node_index, static_cast<int>(out.palette_nodes.size())).first;
                out.palette_nodes.push_back(node_index);
                // An unskinned mesh is already in its node's own space, so its slot takes a
                // default Affine where a joint would have its inverse bind matrix.
                out.inverse_binds.emplace_back();
            }
            rigid = it->second;
        }
        const tg::Mesh& mesh = in.meshes[static_cast<std::size_t>(node.mesh)];
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            const tg::Primitive& prim = mesh.primitives[p];
            const std::string what = "mesh " + std::to_string(node.mesh) + " primitive " + std::to_string(p);
            if (prim.mode != TINYGLTF_MODE_TRIANGLES) refuse(what + " is not made of triangles");
            if (out.primitives.size() >= Limits::primitives)
                refuse("has more than " + std::to_string(Limits::primitives) + " mesh primitives");
            // Gives -1 for an attribute the primitive lacks, the same mark tinygltf uses for an
            // unset index.
            auto attr = [&](const char* name) {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            if (attr("POSITION") < 0) refuse(what + " has no positions");
            // Cannot wrap: read_accessor refuses more than room vertices, so the total never
            // exceeds the limit.
            const std::size_t room = Limits::vertices - vertices;
            auto pos = read_accessor(in, attr("POSITION"), {TINYGLTF_TYPE_VEC3}, room, what + " positions");
            const std::size_t n = pos.size() / 3;
            for (float v : pos)
                if (std::fabs(v) > Limits::coordinate) refuse(what + " has a position farther than 100000 m out");
            // Returns an empty vector when the attribute is absent and exactly n * comps floats
            // otherwise, so the vertex loop may index by v without a check. Too many elements are
            // refused by read_accessor through its max_count, too few by the size test.
            auto fetch = [&](const char* name, int type, std::size_t comps) {
                std::vector<float> v;
                if (attr(name) >= 0) {
                    v = read_accessor(in, attr(name), {type}, n, what + " " + name);
                    if (v.size() != n * comps) refuse(what + " " + name + " does not match its positions in count");
                }
                return v;
            };
            auto normals = fetch("NORMAL", TINYGLTF_TYPE_VEC3, 3);
            auto uvs = fetch("TEXCOORD_0", TINYGLTF_TYPE_VEC2, 2);
            std::vector<float> joints, weights;
            if (node.skin >= 0) {
                // Joint numbers come through as floats, which is exact for the byte and 16-bit
                // types glTF allows for them.
                joints = fetch("JOINTS_0", TINYGLTF_TYPE_VEC4, 4);
                weights = fetch("WEIGHTS_0", TINYGLTF_TYPE_VEC4, 4);
                if (joints.empty() || weights.empty()) refuse(what + " is skinned but has no joints or weights");
            }
            ModelPrimitive prim_out;
            prim_out.material = prim.material;
            // Compared with the materials already converted, so materials have to be read before
            // meshes. A negative number means the primitive has none and is kept as it is.
            if (prim.material >= 0 && static_cast<std::size_t>(prim.material) >= out.materials.size())
                refuse(what + " names a material that does not exist");
            prim_out.vertices.resize(n);
            for (std::size_t v = 0; v < n; ++v) {
                ModelVertex& mv = prim_out.vertices[v];
                const Vec3 p = mirror(Vec3{pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]});
                mv.position[0] = p.x, mv.position[1] = p.y, mv.position[2] = p.z;
                // Without normals in the file, every vertex gets the same upward one; none are
                // worked out from the triangles.
                Vec3 nrm = normals.empty() ? Vec3::up() : mirror(Vec3{normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2]});
                mv.normal[0] = nrm.x, mv.normal[1] = nrm.y, mv.normal[2] = nrm.z;
                mv.uv[0] = uvs.empty() ? 0 : uvs[v * 2];
                mv.uv[1] = uvs.empty() ? 0 : 1 - uvs[v * 2 + 1];  // glTF's v runs down the picture
                // The whole weight goes to the node's own slot, so shaders can treat skinned and
                // unskinned meshes alike. The weight arithmetic below is skipped, since joints and
                // weights are empty here.
                if (rigid >= 0) {
                    mv.joints[0] = static_cast<std::uint8_t>(rigid);
                    mv.joints[1] = mv.joints[2] = mv.joints[3] = 0;
                    mv.weights[0] = 255;
                    mv.weights[1] = mv.weights[2] = mv.weights[3] = 0;
                    continue;
                }
                // The file's weights need not add up to 1; they are divided by their sum below.
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    const float w = weights[v * 4 + static_cast<std::size_t>(k)];
                    if (w < 0) refuse(what + " has a negative joint weight");
                    sum += w;
                }
                // Keeps the division by sum below from dividing by zero.
                if (!(sum > 0)) refuse(what + " has a vertex with no joint weight");
                int total = 0;
                for (int k = 0; k < 4; ++k) {
                    const float j = joints[v * 4 + static_cast<std::size_t>(k)];
                    const float w = weights[v * 4 + static_cast<std::size_t>(k)];
                    // An influence with zero weight may carry any joint number, so it is neither
                    // checked nor kept: its slot is stored as 0.
                    if (w > 0 && (j < 0 || j >= static_cast<float>(joint_count)))
                        refuse(what + " names joint " + std::to_string(static_cast<long>(j)) + " of a skin with " +
                               std::to_string(joint_count));
                    // Moves the joint number from the skin's own count to the palette: joint 3 of
                    // a skin with offset 20 becomes 23.
                    mv.joints[k] = static_cast<std::uint8_t>(w > 0 ? offset + static_cast<int>(j) : 0);
                    mv.weights[k] = byte_of(w / sum * 255.0f);
                    total += mv.weights[k];
                }
                // Rounding can push the four bytes off 255, so the first weight takes up the
                // difference. Weights 0.5, 0.25, 0.25, 0 give 128, 64, 64, 0, a total of 256, and
                // the first becomes 127. The clamp keeps the result within a byte when the first
                // weight is too small to give way.
                mv.weights[0] = static_cast<std::uint8_t>(std::clamp(mv.weights[0] + 255 - total, 0, 255));
            }
            if (prim.indices >= 0) {
                prim_out.indices = read_indices(in, prim.indices, n, what + " indices");
            } else {
                // Without indices the vertices are taken three by three in the order they stand,
                // so they are numbered 0, 1, 2 and on; later code then finds every primitive
                // indexed.
                if (n % 3) refuse(what + " does not hold whole triangles");
                prim_out.indices.resize(n);
                for (std::size_t v = 0; v < n; ++v) prim_out.indices[v] = static_cast<std::uint32_t>(v);
            }
            // Mirroring turns the winding: counter-clockwise in the file, clockwise here.
            for (std::size_t t = 0; t + 2 < prim_out.indices.size(); t += 3) std::swap(prim_out.indices[t + 1], prim_out.indices[t + 2]);
            vertices += n;
            indices += prim_out.indices.size();
            // read_indices limits a single list; this limits the sum over all primitives.
            if (indices > Limits::indices) refuse("has more than " + std::to_string(Limits::indices) + " indices");
            out.primitives.push_back(std::move(prim_out));
        }
    }
}

// Rewrites each channel to the engine's node indices and handedness. The keys need the same
// mirroring that read_nodes gives the rest pose, or a clip would pull nodes to the wrong side.
void read_clips(const tg::Model& in, const std::vector<int>& order, Model& out) {
    if (in.animations.size() > Limits::clips) refuse("has more than " + std::to_string(Limits::clips) + " clips");
    for (std::size_t a = 0; a < in.animations.size(); ++a) {
        const tg::Animation& src = in.animations[a];
        ModelClip clip;
        // A clip without a name gets one from its position in the file, such as "clip2" for the
        // third.
        clip.name = src.name.empty() ? "clip" + std::to_string(a) : src.name;
        const std::string what = "clip \"" + clip.name + "\"";
        if (src.channels.size() > Limits::channels) refuse(what + " has more than " + std::to_string(Limits::channels) + " channels");
        for (const tg::AnimationChannel& ch : src.channels) {
            // Skipped before the target node and sampler are looked at, so nothing in such a
            // channel can cause a refusal.
            if (ch.target_path == "weights") continue;  // morph targets are not drawn
            ModelChannel out_ch;
            if (ch.target_path == "translation") out_ch.path = ModelChannel::Path::Translation;
            else if (ch.target_path == "rotation") out_ch.path = ModelChannel::Path::Rotation;
            else if (ch.target_path == "scale") out_ch.path = ModelChannel::Path::Scale;
            else refuse(what + " animates \"" + ch.target_path + "\", which is not a node's translation, rotation or scale");
            if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= in.nodes.size())
                refuse(what + " animates a node that does not exist");
            out_ch.node = order[static_cast<std::size_t>(ch.target_node)];
            if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= src.samplers.size())
                refuse(what + " names a sampler that does not exist");
            const tg::AnimationSampler& s = src.samplers[static_cast<std::size_t>(ch.sampler)];
            // Anything other than CUBICSPLINE and STEP is treated as linear, which is also glTF's
            // default.
            const bool cubic = s.interpolation == "CUBICSPLINE";
            out_ch.step = s.interpolation == "STEP";
            out_ch.times = read_accessor(in, s.input, {TINYGLTF_TYPE_SCALAR}, Limits::keys, what + " key times");
            if (out_ch.times.empty()) refuse(what + " has a channel without keys");
            // Equal neighbouring times pass; only a step backwards is refused. The test on k keeps
            // the first key from looking at the one before it.
            for (std::size_t k = 0; k < out_ch.times.size(); ++k)
                if (out_ch.times[k] < 0 || out_ch.times[k] > Limits::clip_seconds || (k && out_ch.times[k] < out_ch.times[k - 1]))
                    refuse(what + " has key times that are not ascending within 0 to 600 s");
            const bool rotation = out_ch.path == ModelChannel::Path::Rotation;
            const std::size_t comps = rotation ? 4 : 3;
            // Three times the key limit, because a cubic spline stores three elements for each
            // key.
            auto values = read_accessor(in, s.output, {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3},
                                        Limits::keys * 3, what + " key values");
            const std::size_t keys = out_ch.times.size();
            // Ten rotation keys need 10 * 4 = 40 floats, or 120 when cubic.
            if (values.size() != keys * comps * (cubic ? 3 : 1)) refuse(what + " has key values that do not match its key times");
            // A cubic spline's keys are in-tangent, value, out-tangent: the values alone are kept, joined linearly.
            out_ch.values.resize(keys * comps);
            // For a cubic spline the value is the middle one of each three elements: key 2 of a
            // translation is element 2 * 3 + 1 = 7, floats 21 to 23.
            for (std::size_t k = 0; k < keys; ++k)
                for (std::size_t c = 0; c < comps; ++c)
                    out_ch.values[k * comps + c] = values[(cubic ? k * 3 + 1 : k) * comps + c];
            for (std::size_t k = 0; k < keys; ++k) {
                float* v = &out_ch.values[k * comps];
                if (rotation) {
                    const Quat q = mirror(Quat{v[0], v[1], v[2], v[3]}).normalized();
                    v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
                } else if (out_ch.path == ModelChannel::Path::Translation) {
                    // The same change as mirror makes to a Vec3. Scale keys match neither branch
                    // and stay as read, since mirroring does not alter scale along the axes.
                    v[0] = -v[0];
                    for (int c = 0; c < 3; ++c)
                        if (std::fabs(v[c]) > Limits::coordinate) refuse(what + " moves a node farther than 100000 m out");
                }
            }
            // Times ascend, so the last is the largest, and the list is known not to be empty.
            // This must stay before the move on the next line, which leaves out_ch without its
            // times.
            clip.duration = std::max(clip.duration, out_ch.times.back());
            clip.channels.push_back(std::move(out_ch));
        }
        out.clips.push_back(std::move(clip));
    }
}

// Places every vertex in the rest pose and takes the smallest box around them. It needs finished
// nodes, palette and meshes, so it runs last, and it can still refuse the model.
void compute_bounds(Model& m) {
    std::vector<Affine> global(m.nodes.size());
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        const ModelNode& n = m.nodes[i];
        const Affine local = Affine::trs(n.translation, n.rotation, n.scale);
        // A parent's matrix is already in place because read_nodes puts parents before children.
        global[i] = n.parent < 0 ? local : global[static_cast<std::size_t>(n.parent)] * local;
    }
    std::vector<Affine> palette(m.palette_nodes.size());
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = global[static_cast<std::size_t>(m.palette_nodes[i])] * m.inverse_binds[i];
    bool any = false;
    Vec3 lo, hi;
    for (const auto& p : m.primitives)
        for (const auto& v : p.vertices) {
            // Follows only the vertex's first joint and leaves the other three out, so for
            // vertices shared between joints the box is an estimate.
            const Vec3 at = palette.empty() ? Vec3{v.position[0], v.position[1], v.position[2]} :
                                              palette[v.joints[0]].point({v.position[0], v.position[1], v.position[2]});
            // The first vertex sets both corners; starting from a fixed point would stretch the
            // box to include it.
            if (!any) lo = hi = at, any = true;
            lo = {std::min(lo.x, at.x), std::min(lo.y, at.y), std::min(lo.z, at.z)};
            hi = {std::max(hi.x, at.x), std::max(hi.y, at.y), std::max(hi.z, at.z)};
        }
    // Nodes within the limit can still add up beyond it: a child 60000 m from a parent that is
    // itself 60000 m out lies at 120000 m. A model without vertices keeps the starting corners.
    for (float f : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z})
        if (!finite(f) || std::fabs(f) > Limits::coordinate) refuse("its rest pose reaches farther than 100000 m out");
    m.bounds_min = lo;
    m.bounds_max = hi;
}

// Pictures stay encoded: the front end decodes them with the game's one picture decoder.
bool keep_encoded(tg::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) { return true; }

}  // namespace

// Parses the bytes, then converts them in passes. On failure it returns null with one line in
// error; on success error is left untouched. The file name is used for messages and kept in the
// model, and nothing is opened here.
std::shared_ptr<const Model> read_glb(std::string_view bytes, const std::string& file, std::string& error) {
    // Comes first so that no oversized input is parsed, and it also keeps the cast of the size to
    // unsigned int below from losing bits.
    if (bytes.size() > Limits::file_bytes) {
        error = file + ": larger than 16 MiB";
        return nullptr;
    }
    tg::TinyGLTF loader;
    // tinygltf hands every picture to this callback while loading. Since it reports success and
    // changes nothing, read_images_and_materials can still find the encoded bytes through the
    // buffer view.
    loader.SetImageLoader(keep_encoded, nullptr);
    tg::Model in;
    std::string err, warn;
    bool ok = false;
    try {
        ok = loader.LoadBinaryFromMemory(&in, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<unsigned int>(bytes.size()));
    } catch (const std::exception& e) {
        // ok is still false here, so an exception ends in the same message as a parse error.
        err = e.what();
    }
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        // tinygltf may report several lines; only the first is kept, so the error stays on one
        // line. Warnings are not passed on.
        if (auto nl = err.find('\n'); nl != std::string::npos) err = err.substr(0, nl);
        error = file + ": not a valid glTF binary file (" + (err.empty() ? std::string("unreadable") : err) + ")";
        return nullptr;
    }
    auto model = std::make_shared<Model>();
    model->file = file;
    // The order of the passes matters: read_nodes fills order for the later ones, materials must
    // exist before meshes name them, and read_palette must give the skins their slots before
    // read_meshes adds its own behind them.
    try {
        std::vector<int> order, skin_offsets;
        read_nodes(in, *model, order);
        read_images_and_materials(in, *model);
        read_palette(in, order, *model, skin_offsets);
        read_meshes(in, order, skin_offsets, *model);
        read_clips(in, order, *model);
        compute_bounds(*model);
    } catch (const Refused& r) {
        error = file + ": " + r.reason;
        // The partly filled model is released with its shared_ptr, so callers see either a
        // complete model or none.
        return nullptr;
    } catch (const std::bad_alloc&) {
        error = file + ": too large to hold in memory";
        return nullptr;
    }
    return model;
}

std::shared_ptr<const Model> read_glb_file(const std::string& path, std::string& error) {
    std::error_code ec;
    // The error_code form does not throw, so a missing path, a directory and a path that cannot be
    // examined all end in the same message.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": no such model file";
        return nullptr;
    }
    // The size limit is passed along to the read, and read_glb applies the same one again for
    // callers that bring their own bytes.
    const auto bytes = read_text_file(path, error, Limits::file_bytes);
    if (!bytes) {
        error = path + ": " + error;
        return nullptr;
    }
    // The path serves as the file name, so it starts the error messages and is stored in
    // model->file.
    return read_glb(*bytes, path, error);
}

}  // namespace eng
