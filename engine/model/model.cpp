// The model's matrices and its posing from clips.
#include <algorithm>
#include <cmath>

#include "platform/engine/model.h"

namespace eng {


// The turned and scaled axes become the first three columns and t the fourth. Storage is row by
// row, four floats to a row, so the translation lies in m[3], m[7] and m[11].
Affine Affine::trs(Vec3 t, Quat r, Vec3 s) {
    const Vec3 x = r * Vec3::right() * s.x, y = r * Vec3::up() * s.y, z = r * Vec3::forward() * s.z;
    Affine a;
    a.m = {x.x, y.x, z.x, t.x, x.y, y.y, z.y, t.y, x.z, y.z, z.z, t.z};
    return a;
}

// The product applies b first and then a, which is why a parent's matrix stands on the left. The
// bottom row is not stored and counts as 0 0 0 1.
Affine operator*(const Affine& a, const Affine& b) {
    Affine r;
    for (int row = 0; row < 3; ++row) {
        const float* ar = &a.m[static_cast<std::size_t>(row * 4)];
        for (int c = 0; c < 4; ++c) {
            float v = ar[0] * b.m[static_cast<std::size_t>(c)] + ar[1] * b.m[static_cast<std::size_t>(4 + c)] +
                      ar[2] * b.m[static_cast<std::size_t>(8 + c)];
            // That unstored row has its 1 in the last column, so a's translation is added there
            // and nowhere else.
            if (c == 3) v += ar[3];
            r.m[static_cast<std::size_t>(row * 4 + c)] = v;
        }
    }
    return r;
}

// Normalising the columns takes the scale out. An axis that comes out as zero has no direction, so
// the answer is then identity. The result is built from z and y; x serves in the zero check only.
Quat Affine::rotation() const {
    Vec3 x{m[0], m[4], m[8]}, y{m[1], m[5], m[9]}, z{m[2], m[6], m[10]};
    x = x.normalized(), y = y.normalized(), z = z.normalized();
    if (x == Vec3::zero() || y == Vec3::zero() || z == Vec3::zero()) return Quat::identity();
    return Quat::look_rotation(z, y);
}

// With duplicate names the first node wins. Callers must test for -1 before using the result as an
// index.
int Model::find_node(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into this model's own clips, so it must not outlive the model.
const ModelClip* Model::find_clip(std::string_view name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

std::size_t Model::triangle_count() const {
    std::size_t t = 0;
    for (const auto& p : primitives) t += p.indices.size() / 3;
    return t;
}


namespace {

struct Local {
    Vec3 t;
    Quat r;
    Vec3 s;
};

float dot4(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Normalised linear blend along the shorter arc: close enough to a slerp between nearby keys.
Quat nlerp(Quat a, Quat b, float f) {
    // q and -q are the same rotation. A negative dot product means the straight blend would go the
    // long way round, so b is negated first.
    if (dot4(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f}.normalized();
}

// Writes the one part of out that the channel drives and leaves the others as they were. The
// channel needs at least one key, its times in ascending order, and three or four floats per key
// in values.
void sample(const ModelChannel& ch, float t, Local& out) {
    const auto& times = ch.times;
    const std::size_t comps = ch.path == ModelChannel::Path::Rotation ? 4 : 3;
    // Finds the first key after t. With times 0, 1, 2 and t = 1.25 that is b = 2, so a = 1 and f =
    // 0.25. Before the first key both are 0; past the last, b is pulled back onto a and the last
    // key holds.
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    std::size_t b = static_cast<std::size_t>(it - times.begin());
    std::size_t a = b == 0 ? 0 : b - 1;
    if (b >= times.size()) b = times.size() - 1;
    float f = 0;
    // A step channel keeps f at 0 and so holds key a until the next. The test for rising times
    // avoids dividing by zero.
    if (!ch.step && b != a && times[b] > times[a]) f = std::clamp((t - times[a]) / (times[b] - times[a]), 0.0f, 1.0f);
    const float* va = &ch.values[a * comps];
    const float* vb = &ch.values[b * comps];
    switch (ch.path) {
        case ModelChannel::Path::Translation: out.t = lerp({va[0], va[1], va[2]}, {vb[0], vb[1], vb[2]}, f); break;
        case ModelChannel::Path::Scale: out.s = lerp({va[0], va[1], va[2]}, {vb[0], vb[1], vb[2]}, f); break;
        case ModelChannel::Path::Rotation: out.r = nlerp({va[0], va[1], va[2], va[3]}, {vb[0], vb[1], vb[2], vb[3]}, f); break;
    }
}

}  // namespace

// Works in stages: rest pose, clips blended over it, node matrices in model space, then the
// palette for skinning. Nodes must be listed parents first, since a child reads its parent's
// finished matrix.
void pose_model(const Model& model, const ClipSample* samples, int count, std::vector<Affine>& globals,
                std::vector<Affine>& palette, const std::vector<NodeTurn>& turns) {
    const std::size_t n = model.nodes.size();
    // Kept per thread so that repeated calls reuse the storage; the contents are overwritten
    // before use.
    thread_local std::vector<Local> pose, one;
    pose.resize(n);
    for (std::size_t i = 0; i < n; ++i) pose[i] = {model.nodes[i].translation, model.nodes[i].rotation, model.nodes[i].scale};
    float total = 0;
    for (int k = 0; k < count; ++k) {
        const ClipSample& s = samples[k];
        // Written as a negation so that a NaN weight is skipped too.
        if (!s.clip || !(s.weight > 0)) continue;
        float t = std::isfinite(s.seconds) ? std::max(0.0f, s.seconds) : 0.0f;
        const float d = s.clip->duration;
        // At 2.5 s in a clip of 2 s, a looping clip is sampled at 0.5 and any other at 2. A clip
        // without length is sampled at 0, which keeps fmod from dividing by zero.
        t = d > 0 ? (s.loop ? std::fmod(t, d) : std::min(t, d)) : 0;
        total += s.weight;
        if (total == s.weight) {  // the first clip: sampled straight into the pose
            for (const auto& ch : s.clip->channels) sample(ch, t, pose[static_cast<std::size_t>(ch.node)]);
            continue;
        }
        // A later clip blends in by its share of the weight so far; nodes it leaves alone count at rest.
        one.resize(n);
        // Reset for each clip, or values sampled from the previous one would leak into nodes this
        // clip does not drive.
        for (std::size_t i = 0; i < n; ++i) one[i] = {model.nodes[i].translation, model.nodes[i].rotation, model.nodes[i].scale};
        for (const auto& ch : s.clip->channels) sample(ch, t, one[static_cast<std::size_t>(ch.node)]);
        // Weights 1, 1 and 2 give shares of 1/2 and then 2/4, which leaves the clips at 1/4, 1/4
        // and 1/2 without normalising the weights beforehand.
        const float f = s.weight / total;
        for (std::size_t i = 0; i < n; ++i) {
            pose[i].t = lerp(pose[i].t, one[i].t, f);
            pose[i].s = lerp(pose[i].s, one[i].s, f);
            pose[i].r = nlerp(pose[i].r, one[i].r, f);
        }
    }
    globals.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int p = model.nodes[i].parent;
        for (const NodeTurn& t : turns)
            if (t.node == static_cast<int>(i)) {
                // The turn is in model space; under the parent it is the turn seen from the parent's axes.
                const Quat parent = p < 0 ? Quat::identity() : globals[static_cast<std::size_t>(p)].rotation();
                // Multiplied by the parent's rotation this becomes turn * parent * rest. It starts
                // from the rest rotation, so it replaces what the clips gave this node, and with
                // two turns for one node the last counts.
                pose[i].r = (parent.inverse() * t.turn * parent * model.nodes[i].rotation).normalized();
            }
        const Affine local = Affine::trs(pose[i].t, pose[i].r, pose[i].s);
        globals[i] = p < 0 ? local : globals[static_cast<std::size_t>(p)] * local;
    }
    // Each entry takes a vertex from its bind position into the joint's space and on to where the
    // joint now is. inverse_binds must run parallel to palette_nodes.
    palette.resize(model.palette_nodes.size());
    for (std::size_t j = 0; j < palette.size(); ++j)
        palette[j] = globals[static_cast<std::size_t>(model.palette_nodes[j])] * model.inverse_binds[j];
}

}  // namespace eng
