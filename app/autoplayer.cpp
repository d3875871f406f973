#include "app/autoplayer.h"

#include <memory>

#include "fps/autoplay/autoplay.h"
#include "fps/player_input.h"

namespace app {

namespace {

// The reach the shipped level's fights were tuned with: it sees the enemies of the level being played.
constexpr float level_view_distance = 70;

class WithAutoplayer : public eng::PreparedScene {
public:
    explicit WithAutoplayer(std::shared_ptr<eng::PreparedScene> scene) : scene_(std::move(scene)) {}
    void build(eng::Engine& engine) override {
        scene_->build(engine);
        // Still inside the scene's build: the controller starts with the scene's own components.
        for (eng::Object* o : engine.objects())
            if (o->get_component<fps::PlayerInput>() && !o->get_component<fps::Autoplay>())
                o->add_component<fps::Autoplay>()->view_distance = level_view_distance;
    }

private:
    std::shared_ptr<eng::PreparedScene> scene_;
};

class AutoplayerScenes : public eng::SceneSource {
public:
    explicit AutoplayerScenes(std::shared_ptr<eng::SceneSource> scenes) : scenes_(std::move(scenes)) {}
    std::shared_ptr<eng::PreparedScene> prepare(const std::string& name, std::string& error) override {
        return wrap(scenes_->prepare(name, error));
    }
    bool prepares_off_thread() const override { return scenes_->prepares_off_thread(); }
    std::shared_ptr<eng::PreparedScene> prepare_off_thread(const std::string& name, std::string& error,
                                                           const eng::PrepareProgress& progress) override {
        return wrap(scenes_->prepare_off_thread(name, error, progress));
    }

private:
    static std::shared_ptr<eng::PreparedScene> wrap(std::shared_ptr<eng::PreparedScene> scene) {
        return scene ? std::make_shared<WithAutoplayer>(std::move(scene)) : nullptr;
    }
    std::shared_ptr<eng::SceneSource> scenes_;
};

}  // namespace

bool wants_autoplayer(const Options& options) { return options.autoplay || options.headless || !options.drive.empty(); }

void attach_autoplayer(eng::Engine& engine) {
    const auto& scenes = engine.scene_source();
    if (!scenes || std::dynamic_pointer_cast<AutoplayerScenes>(scenes)) return;
    engine.set_scene_source(std::make_shared<AutoplayerScenes>(scenes));
}

}  // namespace app
