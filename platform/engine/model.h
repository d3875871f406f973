#pragma once
// Models: what the engine keeps of a glTF 2.0 binary file, and the engine's models with their poses,
// as the front end draws them. A model as the engine keeps it once read: its node hierarchy, its
// triangles bound to a palette of matrices (the joints of its skins, and the nodes its rigid meshes
// hang from), its materials and pictures, and its animation clips. Everything is already in the
// engine's left-handed, y-up, z-forward space, in metres; the file's right-handed space is mirrored
// along x on reading. Read-only once made, shared by every look that draws it.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/system.h"

namespace eng {

// An affine transform as three rows of four: row r is m[r * 4 .. r * 4 + 3].
struct Affine {
    std::array<float, 12> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

    static Affine trs(Vec3 t, Quat r, Vec3 s);
    friend Affine operator*(const Affine& a, const Affine& b);
    Vec3 point(Vec3 p) const {
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
    }
    Vec3 translation() const { return {m[3], m[7], m[11]}; }
    // The rotation part, scale taken out.
    Quat rotation() const;
};

struct ModelVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t joints[4];   // palette slots
    std::uint8_t weights[4];  // sum 255
};

struct ModelPrimitive {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, clockwise seen from outside as the renderer wants
    int material = -1;                   // -1: plain white
};

struct ModelMaterial {
    Color base_color;
    int image = -1;  // index into images, or -1
    bool see_through = false;
    bool nearest = false;  // the file asks for the picture's pixels unfiltered (palette pictures)
};

struct ModelNode {
    std::string name;
    int parent = -1;  // always a lower index
    Vec3 translation;
    Quat rotation;
    Vec3 scale = Vec3::one();
};

struct ModelChannel {
    enum class Path { Translation, Rotation, Scale };
    int node = 0;
    Path path = Path::Translation;
    bool step = false;            // held until the next key instead of interpolated
    std::vector<float> times;     // seconds, ascending
    std::vector<float> values;    // 3 per key (4 for rotations: x, y, z, w)
};

struct ModelClip {
    std::string name;
    float duration = 0;  // seconds, the last key's time
    std::vector<ModelChannel> channels;
};

struct Model {
    std::string file;
    std::vector<ModelNode> nodes;
    std::vector<ModelPrimitive> primitives;
    std::vector<ModelMaterial> materials;
    std::vector<std::string> images;  // encoded PNG bytes, decoded by whoever draws them
    // Palette slot i deforms by the global matrix of node palette_nodes[i] times inverse_binds[i].
    std::vector<int> palette_nodes;
    std::vector<Affine> inverse_binds;
    std::vector<ModelClip> clips;
    Vec3 bounds_min, bounds_max;  // the rest pose, model space

    int find_node(std::string_view name) const;              // -1 if none
    const ModelClip* find_clip(std::string_view name) const;  // nullptr if none
    std::size_t triangle_count() const;
};

// One clip's share of a pose: the clip at seconds (wrapped into the clip when loop), with a weight.
struct ClipSample {
    const ModelClip* clip;
    float seconds;
    float weight;
    bool loop;
};

// A node the game turns (a rotor): its model-space rotation is turn × its rest rotation under its
// posed parent, whatever the clips say of its rotation.
struct NodeTurn {
    int node;
    Quat turn;  // in model space
};

// Poses the model from the weighted clips (none: the rest pose) and the turned nodes: fills globals with
// every node's model-space transform and palette with the matrix of every palette slot.
void pose_model(const Model& model, const ClipSample* samples, int count, std::vector<Affine>& globals,
                std::vector<Affine>& palette, const std::vector<NodeTurn>& turns = {});

// What a model may hold; a file past any of these is refused whole.
struct ModelLimits {
    static constexpr std::size_t file_bytes = 16u << 20;
    static constexpr std::size_t nodes = 1024;
    static constexpr std::size_t palette = 128;  // joints of all skins plus rigid mesh nodes
    static constexpr std::size_t primitives = 256;
    static constexpr std::size_t vertices = 262144;   // the whole model
    static constexpr std::size_t indices = 786432;    // the whole model
    static constexpr std::size_t images = 16;
    static constexpr std::size_t image_bytes = 4u << 20;
    static constexpr std::size_t clips = 64;
    static constexpr std::size_t channels = 1024;     // per clip
    static constexpr std::size_t keys = 8192;         // per channel
    static constexpr float clip_seconds = 600;
    static constexpr float coordinate = 100000;       // every position, translation and bound
};

class Engine;
class Look;
class Animator;
class Attachment;

// The models an engine draws, by asset name, and their poses. Every frame, after the components' frame
// calls, each drawn look with a model is posed from its animator (or legacy animation, or the model's
// "Idle" clip) and its turning attachments' nodes turned, and every other Attachment is moved to its node.
// A pose is worked out again only when what it is posed from moved. Where nothing draws (headless runs
// turn pose_every_model off) only the models that attachments hang from are posed, since those place
// objects the game uses (the muzzle a shot starts from).

// A look's pose: the model-space transform of every node and the matrices of the palette.
struct LookPose {
    std::shared_ptr<const Model> model;
    std::vector<Affine> globals;
    std::vector<Affine> palette;
    const Animator* sized_for = nullptr;  // the animator whose state lengths this model set
    const void* sized_data = nullptr;     // ... and for which controller
    bool animated = true;                 // false once a model without clips has its rest pose
};

class Models final : public System {
public:
    Models(Engine& engine, std::string folder);

    // The model <folder>/<name>.glb, or nullptr when it cannot be had (a name that is not a plain file
    // name, no such file, a file refused by the reader): said once per name as a warning that names
    // the file and the reason.
    std::shared_ptr<const Model> get(const std::string& name);
    const std::string& folder() const { return folder_; }

    // The pose of a look drawn with a model as of the last frame, or nullptr (no model, or not posed yet).
    const LookPose* pose(const Look& look) const;
    // Poses every drawn look with a model now (the frame does it; tests and the renderer's first frame too).
    void pose_all();

    // Off: the frame poses only the models that attachments hang from.
    bool pose_every_model = true;

    void frame(float) override;
    void component_destroyed(Component& c) override;

private:
    static constexpr int max_samples = 8;
    struct Posed {
        LookPose pose;
        std::string name;             // the look's model name the pose was made for
        std::uint64_t frame = 0;      // the frame it was last brought up to date in
        ClipSample last[max_samples];  // what it was posed from
        int last_count = -1;
        bool turned = false;          // whether nodes were turned in it
    };
    void pose_look(const Look& look, Posed& posed);
    // This frame's turning attachments into turning_.
    void collect_turning(const std::vector<Attachment*>& attachments);
    // Moves the attachments that do not turn nodes to their nodes; with pose_holders, first brings the
    // pose of each one's model up to date.
    void place_attachments(const std::vector<Attachment*>& attachments, bool pose_holders);

    Engine& engine_;
    std::string folder_;
    std::set<std::string> reported_;
    std::unordered_map<const Look*, Posed> poses_;
    std::uint64_t frame_ = 0;
    // This frame's turning attachments, by the look whose model they turn.
    std::unordered_map<const Look*, std::vector<Attachment*>> turning_;
};

// The engine's models, or nullptr when its content has none (an engine built in code).
Models* models(const Engine& engine);

}  // namespace eng
