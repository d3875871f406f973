/*
 * Checks the character and prop models in two directions. One pass reads each model file by itself
 * and asks for the joints of a person's skeleton and the clips its name calls for. The other
 * starts from the objects of a built scene and asks whether the model each one shows can be loaded
 * and has the clips its animator's states play. Both return messages and leave judging them to the
 * caller.
 */
#include "app/check_models.h"

#include <algorithm>
#include <filesystem>

#include "engine/model/gltf_reader.h"
#include "engine/model/models.h"
#include "platform/engine/animation.h"
#include "platform/engine/look.h"

namespace app {

namespace {

// Matched by exact name; a joint missing from a model is reported separately, so one file can give
// several messages.
const char* const person_joints[] = {"Hips", "Spine", "Chest", "Neck", "Head",
                                     "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand",
                                     "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};

// The clips required of the models whose file name starts with prefix.
struct Family {
    const char* prefix;
    std::vector<const char*> clips;
};

// No prefix here begins another, so a file falls into one family at most, and one that matches
// none has no clips required of it. For example, "fp_rifle" would need Idle, Fire and Reload.
const Family families[] = {
    {"soldier_", {"Idle", "Walk", "Run", "Aim", "Fire", "Hit", "Die"}},
    {"bomber", {"Idle", "Walk", "Run", "Aim", "Fire", "Hit", "Die"}},
    {"civilian_", {"Idle", "Walk", "Run", "Flee", "Die"}},
    {"courier", {"Idle", "Walk", "Run", "Aim", "Fire", "Hit", "Die"}},
    {"escort", {"Idle", "Walk", "Run", "Flee", "Die"}},
    {"jumper", {"Seated", "Idle", "Jump", "Fly", "FreeFall", "Open", "Glide", "Land", "Stand"}},
    {"horse", {"Idle", "Walk", "Gallop", "Run", "Back"}},
    {"helicopter", {"Idle", "TakeOff"}},
    {"parachute", {"Open", "Glide", "Idle"}},
    {"fp_", {"Idle", "Fire", "Reload"}},
};

std::string model_file(const std::string& assets_dir, const std::string& name) { return assets_dir + "/models/" + name + ".glb"; }

}  // namespace

// A missing models folder gives no files and so no problems, because the error code takes the
// place of an exception.
std::vector<std::string> find_model_problems(const std::string& assets_dir) {
    std::vector<std::string> problems;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(assets_dir + "/models", ec))
        if (e.path().extension() == ".glb") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::string error;
        auto model = eng::read_glb_file(path.string(), error);
        if (!model) {
            problems.push_back(error);
            continue;
        }
        const std::string name = path.stem().string();
        // A node called "Hips" is what marks a model as a person; without it the joints are not
        // asked for.
        if (model->find_node("Hips") >= 0)
            for (const char* joint : person_joints) {
                const int node = model->find_node(joint);
                // The joint must also be in the palette, so a node that merely bears the name is
                // not enough.
                if (node < 0 || std::find(model->palette_nodes.begin(), model->palette_nodes.end(), node) == model->palette_nodes.end())
                    problems.push_back(path.string() + ": a person's skeleton needs the joint \"" + joint + "\"");
            }
        for (const Family& f : families)
            if (name.rfind(f.prefix, 0) == 0)
                for (const char* clip : f.clips)
                    if (!model->find_clip(clip)) problems.push_back(path.string() + ": has no clip \"" + clip + "\"");
    }
    return problems;
}

std::vector<std::string> find_scene_model_problems(const eng::Engine& built, const std::string& assets_dir,
                                                   const std::string& file) {
    std::vector<std::string> problems;
    for (const eng::Object* o : built.objects())
        for (const eng::Look* look : o->get_components<eng::Look>()) {
            if (look->model.empty()) continue;
            // The name goes straight into a path, so a separator or a leading dot is refused
            // before any file is looked for.
            if (look->model.find_first_of("/\\") != std::string::npos || look->model.front() == '.') {
                problems.push_back(file + ": Look on \"" + o->path() + "\": \"" + look->model + "\" is not a plain model name");
                continue;
            }
            auto entry = eng::ModelLibrary::global().load(model_file(assets_dir, look->model));
            if (!entry.model) {
                problems.push_back(file + ": Look on \"" + o->path() + "\": " + entry.error);
                continue;
            }
            const auto& model = entry.model;
            const eng::Animator* animator = nullptr;
            // Takes the nearest animator, starting at the object itself and going up through its
            // parents, since the model may sit on a child of the animated object.
            for (const eng::Object* at = o; at && !animator; at = at->parent()) animator = at->get_component<eng::Animator>();
            // Without an animator that has a controller no state asks for a clip, so a model that
            // loads is enough.
            if (!animator || !animator->controller) continue;
            for (const auto& s : animator->controller->states) {
                std::vector<std::string> clips;
                // A state without blend motions needs one clip: the one it names, or one called
                // like the state itself. A state "Run" with an empty clip needs "Run". When there
                // are motions, only their clips count.
                if (s.blend.motions.empty()) clips.push_back(s.clip.empty() ? s.name : s.clip);
                for (const auto& m : s.blend.motions) clips.push_back(m.clip);
                for (const auto& c : clips)
                    if (!model->find_clip(c))
                        problems.push_back(file + ": Look on \"" + o->path() + "\": the model " + look->model +
                                           " has no clip \"" + c + "\" for the animator's state \"" + s.name + "\"");
            }
        }
    return problems;
}

}  // namespace app
