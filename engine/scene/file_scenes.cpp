#include "engine/scene/file_scenes.h"

#include "engine/model/models.h"
#include "engine/scene/tree_builder.h"
#include "platform/engine/engine.h"
#include "platform/engine/json.h"

namespace eng {

namespace {

using Handover = std::function<void(Engine&)>;

// The tree is const and shared, so several prepared scenes and the remembered entry can hold the
// same one.
class TreeScene final : public PreparedScene {
public:
    explicit TreeScene(std::shared_ptr<const Tree> tree, std::vector<Handover> handovers = {})
        : tree_(std::move(tree)), handovers_(std::move(handovers)) {}

    // Runs inside the engine's build batch, so every component has its values before any is created.
    void build(Engine& engine) override {
        EngineMaker maker(engine);
        BuiltTree built;
        // The whole tree's objects are made before the first field is applied, so built is
        // complete when apply_fields uses it.
        make_objects(*tree_, maker, built, nullptr);
        StoreLookup assets(engine.assets());
        apply_fields(*tree_, built, assets, true, [&](std::string p) { engine.log().error(p); });
        // Last, so that a handover finds the scene's objects and field values in place.
        for (auto& handover : handovers_) handover(engine);
    }

private:
    std::shared_ptr<const Tree> tree_;
    std::vector<Handover> handovers_;
};

bool valid_scene_name(const std::string& name, std::string& error) {
    // Keeps the name to a single visible file: "level1" passes, while "", "a/b" and "../a" are
    // refused.
    if (name.empty() || name.find('/') != std::string::npos || name.front() == '.') {
        error = "\"" + name + "\" is not a scene file name";
        return false;
    }
    return true;
}

// The scene's own objects among the stand-ins: template copies carry only their overrides here.
std::vector<const Object*> own_objects(const Tree& tree, const BuiltTree& built) {
    std::vector<const Object*> objects;
    // Nodes and built objects share their index. If the second of three nodes is a template copy,
    // the result is objects 0 and 2. The pointers are borrowed from built and must not be kept
    // longer than it.
    for (std::size_t i = 0; i < tree.nodes.size(); ++i)
        if (!tree.nodes[i].copy_of) objects.push_back(built.objects[i]);
    return objects;
}

}  // namespace

bool inspect_scene_file(Engine& engine, const std::string& file,
                        const std::function<void(const std::vector<const Object*>&)>& inspect,
                        std::vector<std::string>& problems) {
    std::string error;
    auto text = read_text_file(file, error);
    if (!text) {
        problems.push_back(file + ": " + error);
        return false;
    }
    auto doc = parse_json(*text, error);
    if (!doc) {
        problems.push_back(file + ": not valid JSON: " + error);
        return false;
    }
    // The caller's list may already hold messages from other files; only growth from here on
    // counts against this one.
    const std::size_t before = problems.size();
    StoreLookup assets(engine.assets());
    auto tree = read_tree(file, std::move(*doc), TreeForm::Scene, assets, problems);
    auto field_problems = check_fields(engine, *tree, assets, [&](const BuiltTree& built) { inspect(own_objects(*tree, built)); });
    problems.insert(problems.end(), field_problems.begin(), field_problems.end());
    return problems.size() == before;
}

namespace {
// The scene text read and every field checked; nullptr, with problems added, when anything is wrong.
std::shared_ptr<const Tree> read_checked_tree(Engine& engine, const std::string& file, std::string_view text,
                                              std::vector<std::string>& problems) {
    std::string error;
    auto doc = parse_json(text, error);
    if (!doc) {
        problems.push_back(file + ": not valid JSON: " + error);
        return nullptr;
    }
    // With 2 messages already in the list, ending at 2 returns the tree and ending at 3 returns
    // nullptr.
    std::size_t before = problems.size();
    StoreLookup assets(engine.assets());
    auto tree = read_tree(file, std::move(*doc), TreeForm::Scene, assets, problems);
    auto field_problems = check_fields(engine, *tree, assets);
    problems.insert(problems.end(), field_problems.begin(), field_problems.end());
    if (problems.size() != before) return nullptr;
    return tree;
}
}  // namespace

// Works on text already in memory; file only serves to name the place in messages. Nothing is
// remembered here, so each call reads and checks anew.
std::shared_ptr<PreparedScene> prepare_scene(Engine& engine, const std::string& file, std::string_view text,
                                             std::vector<std::string>& problems) {
    auto tree = read_checked_tree(engine, file, text, problems);
    return tree ? std::make_shared<TreeScene>(std::move(tree)) : nullptr;
}

std::shared_ptr<PreparedScene> prepare_scene_file(Engine& engine, const std::string& file,
                                                  std::vector<std::string>& problems) {
    std::string error;
    auto text = read_text_file(file, error);
    if (!text) {
        problems.push_back(file + ": " + error);
        return nullptr;
    }
    return prepare_scene(engine, file, *text, problems);
}

// An entry counts only for the same text and the same asset revision, because the field check
// depends on the assets: a name that was found then may be missing now. The returned pointer keeps
// the tree alive even if remember replaces the entry right after.
std::shared_ptr<const Tree> FileSceneSource::known_tree(const std::string& file, const std::string& text) const {
    std::lock_guard lock(mutex_);
    auto it = read_.find(file);
    if (it == read_.end() || it->second.assets_revision != engine_.assets().revision() || it->second.text != text)
        return nullptr;
    return it->second.tree;
}

// Keeps one entry for each file, the latest. Callers pass only trees that came through the checks
// without a problem, which is what lets prepare skip them for a known tree.
void FileSceneSource::remember(const std::string& file, const std::string& text, std::shared_ptr<const Tree> tree) {
    std::lock_guard lock(mutex_);
    read_[file] = ReadScene{text, engine_.assets().revision(), std::move(tree)};
}

std::shared_ptr<PreparedScene> FileSceneSource::prepare(const std::string& scene_name, std::string& error) {
    if (!valid_scene_name(scene_name, error)) return nullptr;
    const std::string file = file_of(scene_name);
    auto text = read_text_file(file, error);
    if (!text) {
        error = file + ": " + error;
        return nullptr;
    }
    // The file itself is read every time, so an edit shows up as a different text; parsing and
    // checking are what is saved.
    if (auto known = known_tree(file, *text)) return std::make_shared<TreeScene>(std::move(known));
    std::vector<std::string> problems;
    auto tree = read_checked_tree(engine_, file, *text, problems);
    if (tree) {
        remember(file, *text, tree);
        return std::make_shared<TreeScene>(std::move(tree));
    }
    // A single problem becomes the error itself. Several go to the log one by one, and the error
    // then only gives their number and the file, so the log lines have to come first.
    if (problems.size() == 1) {
        error = problems.front();
        return nullptr;
    }
    for (auto& p : problems) engine_.log().error(p);
    error = std::to_string(problems.size()) + " problems in " + file + " (listed above)";
    return nullptr;
}

// Progress is reported after each stage, at its rough share of the whole: reading and parsing are
// quick; checking the fields and the preparers (the navigation mesh above all) take most of the time.
std::shared_ptr<PreparedScene> FileSceneSource::prepare_off_thread(const std::string& scene_name, std::string& error,
                                                                   const PrepareProgress& progress) {
    if (!valid_scene_name(scene_name, error)) return nullptr;
    const std::string file = file_of(scene_name);
    auto text = read_text_file(file, error);
    if (!text) {
        error = file + ": " + error;
        return nullptr;
    }
    progress(0.05f);
    std::vector<std::string> problems;
    StoreLookup assets(engine_.assets());
    std::shared_ptr<const Tree> tree = known_tree(file, *text);
    // Noted now because tree is filled in below either way; the end of the function needs to know
    // whether there is anything new to remember.
    const bool known = tree != nullptr;
    if (!known) {
        auto doc = parse_json(*text, error);
        if (!doc) {
            error = file + ": not valid JSON: " + error;
            return nullptr;
        }
        progress(0.2f);
        tree = read_tree(file, std::move(*doc), TreeForm::Scene, assets, problems);
    } else {
        progress(0.2f);  // the same stages either way, so a load in lockstep takes the same frames
    }
    progress(0.35f);
    // A known tree is checked again all the same: the preparers work on the stand-ins it builds.
    std::vector<Handover> handovers;
    auto field_problems = check_fields(engine_, *tree, assets, [&](const BuiltTree& built) {
        progress(0.5f);
        const std::vector<const Object*> objects = own_objects(*tree, built);
        read_models_ahead(objects);
        const auto& list = scene_preparers();
        for (std::size_t i = 0; i < list.size(); ++i) {
            // A preparer may return an empty function when it has nothing to hand over. The others
            // are kept in list order, which is also the order build calls them in.
            if (auto handover = list[i](file, objects)) handovers.push_back(std::move(handover));
            // Four preparers report 0.625, 0.75, 0.875 and 1.0; with none, the last report stays
            // at 0.5.
            progress(0.5f + 0.5f * static_cast<float>(i + 1) / static_cast<float>(list.size()));
        }
    });
    problems.insert(problems.end(), field_problems.begin(), field_problems.end());
    if (!problems.empty()) {
        // All problems go back in error, one to a line, and none to the log, unlike in prepare.
        // Handovers already collected are dropped with the failed scene.
        error.clear();
        for (auto& p : problems) error += (error.empty() ? "" : "\n") + p;
        return nullptr;
    }
    // Has to come before the next line, which moves tree away.
    if (!known) remember(file, *text, tree);
    return std::make_shared<TreeScene>(std::move(tree), std::move(handovers));
}

}  // namespace eng
