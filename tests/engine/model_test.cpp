// Models from glTF binary files: the shipped ones read, hostile ones are refused with a reason that
// names the file, poses follow the clips, and the animator and attachments drive them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/model/gltf_reader.h"
#include "engine/model/models.h"
#include "engine/register_components.h"
#include "platform/engine/json.h"
#include "platform/engine/all.h"
#include "platform/engine/animation.h"
#include "platform/engine/look.h"

namespace {

// The reading tests build a small glTF binary in memory, damage copies of it and hand the bytes to
// read_glb, which must give either a model or a one-line reason. The posing tests install the
// shipped models into an engine, put Look, Animator and Attachment components on objects, run
// frames and then read object positions or node rotations. Components are registered and models
// installed before frames run, since the poses come out of those frames. Poses are compared by
// geometry, such as the height of a muzzle or the direction of a blade.
std::string assets() { return std::string(SHOOTER_SOURCE_DIR) + "/assets"; }

// A skinned triangle of one joint with a clip that turns the joint a quarter about y, as JSON and a
// binary chunk; the cases below edit the JSON.
struct Glb {
    std::string json;
    std::string bin;

    // Assembles a 12-byte header and two chunks, each with an 8-byte header. Lengths are taken
    // from the padded strings, so an edit that changes the size of the JSON still gives a
    // well-formed container and the refusal comes from the edit itself. The format wants chunks in
    // multiples of 4 bytes, padded with spaces for JSON and zeros for binary.
    std::string bytes() const {
        std::string j = json, b = bin;
        while (j.size() % 4) j += ' ';
        while (b.size() % 4) b += '\0';
        std::string out = "glTF";
        // Copies the number in the host's byte order, while the format is little-endian, so this
        // relies on a little-endian machine.
        auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        u32(2);
        u32(static_cast<std::uint32_t>(12 + 8 + j.size() + 8 + b.size()));
        u32(static_cast<std::uint32_t>(j.size()));
        out += "JSON" + j;
        u32(static_cast<std::uint32_t>(b.size()));
        // The explicit length of 4 keeps the closing zero byte of the chunk type, which a plain C
        // string would lose.
        out += std::string("BIN\0", 4) + b;
        return out;
    }
};

// The offsets noted beside the put calls are repeated in the JSON's bufferViews and in the byte
// positions the hostile cases overwrite, so moving or resizing an array means changing all three.
Glb triangle() {
    Glb g;
    auto put = [&](const void* p, std::size_t n) { g.bin.append(static_cast<const char*>(p), n); };
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Three indices are used; the fourth only pads the array to 8 bytes so that the next one
    // starts at 44. Its buffer view covers just 6 bytes.
    const std::uint16_t indices[] = {0, 1, 2, 0};
    const std::uint8_t joints[12] = {};
    // The accessor is normalized, so 255 reads as 1 and each vertex hangs wholly from joint 0.
    const std::uint8_t weights[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    // An identity bind matrix, so the skinning matrix equals the joint's own pose and can be
    // checked directly.
    const float bind[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float times[] = {0, 2};
    // Two quaternions in x, y, z, w order: no turn at 0 s, and at 2 s a y of sin 45°, which is a
    // turn of 90 degrees.
    const float turns[] = {0, 0, 0, 1, 0, 0.70710678f, 0, 0.70710678f};
    put(positions, 36);   // 0
    put(indices, 8);      // 36
    put(joints, 12);      // 44
    put(weights, 12);     // 56
    put(bind, 64);        // 68
    put(times, 8);        // 132
    put(turns, 32);       // 140, 172 in all
    // Node 0, Root, is the joint and the clip's target. Tip is its child one unit up, while Mesh
    // stands beside Root as a second scene root.
    g.json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],
"nodes":[{"name":"Root","children":[2]},{"name":"Mesh","mesh":0,"skin":0},{"name":"Tip","translation":[0,1,0]}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":2,"WEIGHTS_0":3},"indices":1}]}],
"skins":[{"joints":[0],"inverseBindMatrices":4}],
"animations":[{"name":"Turn","samplers":[{"input":5,"output":6}],"channels":[{"sampler":0,"target":{"node":0,"path":"rotation"}}]}],
"buffers":[{"byteLength":172}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6},
{"buffer":0,"byteOffset":44,"byteLength":12},{"buffer":0,"byteOffset":56,"byteLength":12},
{"buffer":0,"byteOffset":68,"byteLength":64},{"buffer":0,"byteOffset":132,"byteLength":8},
{"buffer":0,"byteOffset":140,"byteLength":32}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},
{"bufferView":2,"componentType":5121,"count":3,"type":"VEC4"},
{"bufferView":3,"componentType":5121,"normalized":true,"count":3,"type":"VEC4"},
{"bufferView":4,"componentType":5126,"count":1,"type":"MAT4"},
{"bufferView":5,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[2]},
{"bufferView":6,"componentType":5126,"count":2,"type":"VEC4"}]})";
    return g;
}

// Replaces the first occurrence only. If the pattern is absent the test fails here, so a change to
// the base JSON cannot quietly turn a hostile case into an undamaged file.
std::string edited(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(Models, TheTriangleReadsMirroredIntoTheEnginesSpaceWithItsSkinAndClip) {
    std::string error;
    auto m = eng::read_glb(triangle().bytes(), "t.glb", error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->primitives.size(), 1u);
    EXPECT_FLOAT_EQ(m->primitives[0].vertices[1].position[0], -1);  // x mirrored
    ASSERT_EQ(m->nodes.size(), 3u);
    EXPECT_EQ(m->nodes[m->nodes[2].parent].name, "Root");  // parents come first
    ASSERT_NE(m->find_clip("Turn"), nullptr);
    EXPECT_FLOAT_EQ(m->find_clip("Turn")->duration, 2);
    EXPECT_EQ(m->palette_nodes.size(), 1u);

    // Half-way through the clip the joint has turned 45 degrees about y, carrying the tip node along.
    std::vector<eng::Affine> globals, palette;
    // Samples the 2 s clip at 1 s.
    eng::ClipSample s{m->find_clip("Turn"), 1, 1, false};
    eng::pose_model(*m, &s, 1, globals, palette);
    const int tip = m->find_node("Tip");
    // The tip lies on the axis of the turn, so its height stays 1 whatever the angle.
    EXPECT_NEAR(globals[static_cast<std::size_t>(tip)].translation().y, 1, 1e-5);
    const eng::Vec3 x = palette[0].point({1, 0, 0});
    // Turning (1, 0, 0) by 45 degrees about y gives a z of size sin 45°, about 0.707. The absolute
    // value leaves out the direction, which mirroring x reverses.
    EXPECT_NEAR(std::fabs(x.z), std::sqrt(0.5f), 1e-4);
}

TEST(Models, HostileFilesAreRefusedWithTheFileAndTheReason) {
    const Glb base = triangle();
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Damages the JSON of a fresh copy of the base, so each case carries a single fault.
    auto json_case = [&](const char* what, const std::string& from, const std::string& to, const char* reason) {
        Glb g = base;
        g.json = edited(g.json, from, to);
        return Case{what, g.bytes(), reason};
    };
    // The type of value decides how many bytes are overwritten: two for the uint16_t index, four
    // for a float.
    auto bin_case = [&](const char* what, std::size_t at, auto value, const char* reason) {
        Glb g = base;
        std::memcpy(&g.bin[at], &value, sizeof value);
        return Case{what, g.bytes(), reason};
    };
    // The header keeps the full length while the last 40 bytes are gone.
    std::string truncated = base.bytes();
    truncated.resize(truncated.size() - 40);
    // Builds a list of 201 joints, past the limit of 128.
    std::string many_joints = "[0";
    for (int i = 0; i < 200; ++i) many_joints += ",0";
    many_joints += "]";
    // Some numbers behind the cases: byte 40 is the third index (36 + 2 * 2), byte 132 the first
    // key time, which becomes 3 ahead of the second at 2, and byte 4 the first vertex's y. 1e39 is
    // valid JSON but too large for a float. Two key times from offset 4 need 12 bytes of an 8-byte
    // view, though they would still lie inside the buffer, so the view itself has to be the bound.
    const Case cases[] = {
        {"empty", "", "not a valid glTF binary file"},
        {"not a glb", std::string(64, 'x'), "not a valid glTF binary file"},
        {"truncated", truncated, "not a valid glTF binary file"},
        bin_case("index out of range", 40, std::uint16_t{7}, "names vertex 7 of 3"),
        bin_case("keys out of order", 132, 3.0f, "not ascending"),
        bin_case("not-a-number position", 4, std::numeric_limits<float>::quiet_NaN(), "not a finite number"),
        json_case("2 GB buffer", R"("byteLength":172})", R"("byteLength":2147483648})", "not a valid glTF binary file"),
        json_case("accessor past its view", R"({"bufferView":0,"componentType":5126,"count":3)",
                  R"({"bufferView":0,"componentType":5126,"count":300000)", "more than"),
        json_case("view past its buffer", R"("byteOffset":140,"byteLength":32)", R"("byteOffset":140,"byteLength":3200)",
                  "reaches past its buffer"),
        json_case("missing accessor", R"("POSITION":0)", R"("POSITION":42)", "accessor 42, which does not exist"),
        json_case("non-finite translation", R"("translation":[0,1,0])", R"("translation":[0,1e39,0])", "finite"),
        json_case("too many joints", R"("joints":[0])", R"("joints":)" + many_joints, "more than 128"),
        json_case("joint past the skin", R"("joints":[0],"inverseBindMatrices":4)", R"("joints":[],"inverseBindMatrices":4)",
                  "names joint 0 of a skin with 0"),
        json_case("cycle", R"({"name":"Tip","translation":[0,1,0]})", R"({"name":"Tip","translation":[0,1,0],"children":[0]})",
                  "cycle"),
        json_case("external buffer", R"("buffers":[{"byteLength":172}])", R"("buffers":[{"byteLength":172,"uri":"/etc/passwd"}])",
                  "not a valid glTF binary file"),
        json_case("lines, not triangles", R"("indices":1}]}])", R"("indices":1,"mode":1}]}])", "not made of triangles"),
        json_case("key times past their view", R"("count":2,"type":"SCALAR","min":[0],"max":[2]})",
                  R"("count":2,"type":"SCALAR","byteOffset":4,"min":[0],"max":[2]})", "reads past"),
    };
    for (const Case& c : cases) {
        std::string error;
        auto m = eng::read_glb(c.bytes, "hostile.glb", error);
        EXPECT_FALSE(m) << c.what;
        // rfind with position 0 tests for a prefix: the message has to begin with the file's name.
        EXPECT_EQ(error.rfind("hostile.glb: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Models, EveryShippedModelReads) {
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets() + "/models")) {
        if (entry.path().extension() != ".glb") continue;
        std::string error;
        auto m = eng::read_glb_file(entry.path().string(), error);
        ASSERT_TRUE(m) << error;
        EXPECT_GT(m->triangle_count(), 0u) << entry.path();
        EXPECT_FALSE(m->images.empty()) << entry.path();
        ++read;
    }
    // Without a minimum count, a folder with no models in it would pass the loop untested.
    EXPECT_GT(read, 20);
}

// The animator's states show the model's clips, last as long as they do, and a muzzle rides its node.
TEST(Models, AnimatorStatesPoseTheModelAndAttachmentsFollowTheirNodes) {
    eng::register_engine_components();
    eng::Engine engine;
    eng::install_models(engine, assets());
    std::string error;
    // Dead names a clip other than its own name and an authored length of 9 s that differs from
    // the clip's, so the test can tell which length is used.
    auto value = eng::parse_json(R"({
        "parameters": [{"name": "dead", "type": "bool"}],
        "states": [{"name": "Idle", "loop": true}, {"name": "Dead", "clip": "Die", "length": 9}],
        "transitions": [{"from": "Idle", "to": "Dead", "conditions": [{"parameter": "dead", "mode": "if"}]}]})",
                                 error);
    ASSERT_TRUE(value) << error;
    auto data = eng::AnimatorData::parse("Test", *value, error);
    ASSERT_TRUE(data) << error;
    auto* soldier = engine.create_object("Soldier");
    auto* look = soldier->add_component<eng::Look>();
    look->model = "soldier_guard";
    auto* animator = soldier->add_component<eng::Animator>();
    animator->controller = data;
    auto* muzzle = engine.create_object("Muzzle", soldier);
    // The attachment names the model node whose place the muzzle object takes.
    muzzle->add_component<eng::Attachment>()->node = "Muzzle";
    engine.run_frames(5, 0.02f);
    // Kept by value, as the muzzle has moved by the time the fallen height is compared with it.
    const eng::Vec3 standing = muzzle->position();
    EXPECT_GT(standing.y, 0.9f);
    EXPECT_GT(standing.z, 0.3f);  // the rifle points forward

    animator->set_bool("dead", true);
    engine.run_frames(50, 0.02f);  // one second of the 1.5 s clip, not of the authored 9 s
    EXPECT_EQ(animator->current_state_name(), "Dead");
    // 0.98 s is 49 of the 50 frames, giving about 0.65. With the authored 9 s it would be near
    // 0.11, far outside the tolerance.
    EXPECT_NEAR(animator->normalized_time(), 0.98f / 1.5f, 0.03f);
    // The second batch brings the time to about 2 s, past the end of the 1.5 s clip, so the final
    // pose is the one measured.
    engine.run_frames(50, 0.02f);
    EXPECT_LT(muzzle->position().y, standing.y * 0.6f);  // lying on the ground
}

// Where nothing draws, only the models that attachments hang from are posed, and those exactly as when
// every model is.
TEST(Models, WhereNothingDrawsOnlyTheModelsAttachmentsHangFromArePosed) {
    eng::register_engine_components();
    std::string error;
    auto value = eng::parse_json(R"({"states": [{"name": "Idle", "loop": true}]})", error);
    ASSERT_TRUE(value) << error;
    auto data = eng::AnimatorData::parse("Test", *value, error);
    ASSERT_TRUE(data) << error;
    // Indexed by the bool of the loop below: [1] holds the path with every model posed, [0] the
    // path with only the needed ones.
    std::vector<eng::Vec3> muzzle_path[2];
    for (bool every : {true, false}) {
        // Each pass starts a new engine, so both paths begin at the same clip time and can be
        // compared frame by frame.
        eng::Engine engine;
        eng::install_models(engine, assets());
        eng::Models* models = eng::models(engine);
        models->pose_every_model = every;
        auto* soldier = engine.create_object("Soldier");
        soldier->add_component<eng::Look>()->model = "soldier_guard";
        soldier->add_component<eng::Animator>()->controller = data;
        auto* muzzle = engine.create_object("Muzzle", soldier);
        muzzle->add_component<eng::Attachment>()->node = "Muzzle";
        // This soldier has a Look but nothing attached to it, so it has a pose only when every
        // model is posed.
        auto* bystander = engine.create_object("Bystander")->add_component<eng::Look>();
        bystander->model = "soldier_guard";
        for (int frame = 0; frame < 30; ++frame) {
            engine.advance(0.03f);
            muzzle_path[every].push_back(muzzle->position());
        }
        EXPECT_EQ(models->pose(*bystander) != nullptr, every);
    }
    ASSERT_EQ(muzzle_path[0].size(), muzzle_path[1].size());
    // Compared exactly, without a tolerance: skipping other models must not change the result at
    // all.
    for (std::size_t i = 0; i < muzzle_path[0].size(); ++i) EXPECT_EQ(muzzle_path[0][i], muzzle_path[1][i]) << "frame " << i;
    // Two equal paths would prove little if the muzzle stood still, so it has to have moved during
    // the 0.9 s.
    EXPECT_NE(muzzle_path[0].front(), muzzle_path[0].back()) << "the idle clip moves the muzzle";
}

// The game spins rotor objects; turning attachments make the model's rotor nodes follow them, whatever
// the model's own idle clip does with those nodes.
TEST(Models, TurningAttachmentsTurnTheirNodesAsTheirObjectsTurn) {
    eng::register_engine_components();
    eng::Engine engine;
    eng::install_models(engine, assets());
    auto* heli = engine.create_object("Helicopter");
    heli->set_euler_angles({0, 40, 0});  // the turns are the model's own, wherever it faces
    auto* look = heli->add_component<eng::Look>();
    look->model = "helicopter";
    auto* rotor = engine.create_object("MainRotor", heli);
    // This starting rotation is set before the first frame and counts as rest: the node must not
    // turn by these 90 degrees, only by what is added later.
    rotor->set_local_rotation(eng::Quat::from_euler({-90, 0, 0}));  // its z axis is the rotor's shaft
    auto* at = rotor->add_component<eng::Attachment>();
    at->node = "Rotor";
    // Reverses the usual direction of an attachment: the node takes its turn from the object.
    at->turns_node = true;
    auto* tail = engine.create_object("TailRotor", heli);
    auto* tail_at = tail->add_component<eng::Attachment>();
    tail_at->node = "TailRotor";
    tail_at->turns_node = true;

    eng::Models& models = *eng::models(engine);
    // Turns v by the node's rotation in the model's own space, so the helicopter's 40 degree
    // heading does not show in the result. A missing pose fails the test and gives a zero vector
    // instead of a null dereference.
    auto axis_of = [&](const char* node, eng::Vec3 v) {
        const eng::LookPose* pose = models.pose(*look);
        EXPECT_TRUE(pose);
        if (!pose) return eng::Vec3{};
        const int n = pose->model->find_node(node);
        EXPECT_GE(n, 0) << node;
        return pose->globals[static_cast<std::size_t>(n)].rotation() * v;
    };
    auto near = [](eng::Vec3 a, eng::Vec3 b) { return (a - b).length() < 1e-3f; };
    engine.run_frames(7, 0.02f);  // the idle clip would have spun the rotor by now
    EXPECT_TRUE(near(axis_of("Rotor", {1, 0, 0}), {1, 0, 0})) << "at rest until its object turns";
    EXPECT_TRUE(near(axis_of("TailRotor", {0, 1, 0}), {0, 1, 0}));

    // Multiplying on the right turns the object about its own z axis, which is the shaft after the
    // starting rotation; on the left it would turn about the parent's z.
    rotor->set_local_rotation(rotor->local_rotation() * eng::Quat::angle_axis(30, {0, 0, 1}));
    tail->set_local_rotation(eng::Quat::angle_axis(90, {1, 0, 0}));
    // One frame carries the new object rotations into the model's pose.
    engine.run_frames(1, 0.02f);
    const eng::Vec3 blade = axis_of("Rotor", {1, 0, 0});
    EXPECT_NEAR(blade.y, 0, 1e-3f) << "the blades stay level";
    // The expected size is sin 30°, or 0.5; the absolute value leaves the direction of the turn
    // unchecked.
    EXPECT_NEAR(std::abs(blade.z), std::sin(30 * 3.14159265f / 180), 1e-3f) << "turned by 30 degrees about the shaft";
    const eng::Vec3 tail_blade = axis_of("TailRotor", {0, 1, 0});
    EXPECT_NEAR(tail_blade.x, 0, 1e-3f) << "about the tail rotor's own axis";
    // A quarter turn about x carries the y axis wholly onto z, whichever way it goes.
    EXPECT_NEAR(std::abs(tail_blade.z), 1, 1e-3f);
}

TEST(Models, AMissingModelIsSaidOnceNamingItsFile) {
    eng::register_engine_components();
    eng::Engine engine;
    eng::install_models(engine, assets());
    // Two objects over three frames give six chances to report the same missing file, yet one line
    // is expected.
    for (int i = 0; i < 2; ++i) engine.create_object("Ghost")->add_component<eng::Look>()->model = "no_such_model";
    engine.run_frames(3, 0.02f);
    int said = 0;
    for (const auto& line : engine.log().lines())
        if (line.text.find("no_such_model.glb: no such model file") != std::string::npos) ++said;
    EXPECT_EQ(said, 1);
}

}  // namespace
