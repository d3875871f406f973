#include "engine/scene/file_scenes.h"

#include "engine/scene/json_value.h"
#include "engine/scene/tree_builder.h"
#include "platform/engine/engine.h"

namespace eng {

namespace {

class TreeScene final : public PreparedScene {
public:
    explicit TreeScene(std::shared_ptr<const Tree> tree) : tree_(std::move(tree)) {}

    // Runs inside the engine's build batch, so every component has its values before any is created.
    void build(Engine& engine) override {
        EngineMaker maker(engine);
        BuiltTree built;
        make_objects(*tree_, maker, built, nullptr);
        StoreLookup assets(engine.assets());
        apply_fields(*tree_, built, assets, true, [&](std::string p) { engine.log().error(p); });
    }

private:
    std::shared_ptr<const Tree> tree_;
};

}  // namespace

std::shared_ptr<PreparedScene> prepare_scene(Engine& engine, const std::string& file, std::string_view text,
                                             std::vector<std::string>& problems) {
    std::string error;
    auto doc = parse_json(text, error);
    if (!doc) {
        problems.push_back(file + ": not valid JSON: " + error);
        return nullptr;
    }
    std::size_t before = problems.size();
    StoreLookup assets(engine.assets());
    auto tree = read_tree(file, std::move(*doc), TreeForm::Scene, assets, problems);
    auto field_problems = check_fields(engine, *tree, assets);
    problems.insert(problems.end(), field_problems.begin(), field_problems.end());
    if (problems.size() != before) return nullptr;
    return std::make_shared<TreeScene>(std::move(tree));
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

std::shared_ptr<PreparedScene> FileSceneSource::prepare(const std::string& scene_name, std::string& error) {
    if (scene_name.empty() || scene_name.find('/') != std::string::npos || scene_name.front() == '.') {
        error = "\"" + scene_name + "\" is not a scene file name";
        return nullptr;
    }
    std::vector<std::string> problems;
    auto scene = prepare_scene_file(engine_, file_of(scene_name), problems);
    if (scene) return scene;
    if (problems.size() == 1) {
        error = problems.front();
        return nullptr;
    }
    for (auto& p : problems) engine_.log().error(p);
    error = std::to_string(problems.size()) + " problems in " + file_of(scene_name) + " (listed above)";
    return nullptr;
}

}  // namespace eng
