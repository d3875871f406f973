#include "app/autoplayer.h"

#include <memory>

#include "fps/autoplay/autoplay.h"
#include "fps/player_input.h"

namespace app {

namespace {

// The reach the shipped level's fights were tuned with: it sees the enemies of the level being played.
constexpr float level_view_distance = 70;

// The run's seed and the scenes built so far (on the main thread: builds are).
struct Seeds {
    std::uint32_t run = 1;
    std::uint32_t built = 0;
    // splitmix32-style mixing: neighbouring runs and loads get unrelated seeds.
    std::uint32_t next() {
        std::uint32_t z = run + 0x9E3779B9u * ++built;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        return z ^ (z >> 16);
    }
};

class WithAutoplayer : public eng::PreparedScene {
public:
    WithAutoplayer(std::shared_ptr<eng::PreparedScene> scene, std::shared_ptr<Seeds> seeds)
        : scene_(std::move(scene)), seeds_(std::move(seeds)) {}
    void build(eng::Engine& engine) override {
        scene_->build(engine);
        // Still inside the scene's build: the controller starts with the scene's own components.
        const std::uint32_t seed = seeds_->next();
        for (eng::Object* o : engine.objects())
            if (o->get_component<fps::PlayerInput>() && !o->get_component<fps::Autoplay>()) {
                auto* bot = o->add_component<fps::Autoplay>();
                bot->view_distance = level_view_distance;
                bot->seed = seed;
            }
    }

private:
    std::shared_ptr<eng::PreparedScene> scene_;
    std::shared_ptr<Seeds> seeds_;
};

class AutoplayerScenes : public eng::SceneSource {
public:
    AutoplayerScenes(std::shared_ptr<eng::SceneSource> scenes, std::uint32_t seed)
        : scenes_(std::move(scenes)), seeds_(std::make_shared<Seeds>(Seeds{seed, 0})) {}
    std::shared_ptr<eng::PreparedScene> prepare(const std::string& name, std::string& error) override {
        return wrap(scenes_->prepare(name, error));
    }
    bool prepares_off_thread() const override { return scenes_->prepares_off_thread(); }
    std::shared_ptr<eng::PreparedScene> prepare_off_thread(const std::string& name, std::string& error,
                                                           const eng::PrepareProgress& progress) override {
        return wrap(scenes_->prepare_off_thread(name, error, progress));
    }

private:
    std::shared_ptr<eng::PreparedScene> wrap(std::shared_ptr<eng::PreparedScene> scene) const {
        return scene ? std::make_shared<WithAutoplayer>(std::move(scene), seeds_) : nullptr;
    }
    std::shared_ptr<eng::SceneSource> scenes_;
    std::shared_ptr<Seeds> seeds_;
};

}  // namespace

bool wants_autoplayer(const Options& options) { return options.autoplay || options.headless || !options.drive.empty(); }

void attach_autoplayer(eng::Engine& engine, std::uint32_t seed) {
    const auto& scenes = engine.scene_source();
    if (!scenes || std::dynamic_pointer_cast<AutoplayerScenes>(scenes)) return;
    engine.set_scene_source(std::make_shared<AutoplayerScenes>(scenes, seed));
}

}  // namespace app
