// Scene changes: immediate ones at the end of the frame, background ones once their load is done.
#include <algorithm>

#include "engine/internals.h"

namespace eng {

namespace {
class EmptyScene final : public PreparedScene {
public:
    void build(Engine&) override {}
};
}  // namespace

bool Engine::queue_scene(std::string name, int index, bool background, std::shared_ptr<const AsyncLoad>* out) {
    if (index < 0) {
        auto it = std::find(build_list_.begin(), build_list_.end(), name);
        if (it == build_list_.end()) {
            log_.error("cannot load scene \"" + name + "\": it is not in the build list");
            return false;
        }
        index = static_cast<int>(it - build_list_.begin());
    } else if (index >= static_cast<int>(build_list_.size())) {
        log_.error("cannot load scene at build position " + std::to_string(index) + ": the build list has " +
                   std::to_string(build_list_.size()) + " scenes");
        return false;
    } else {
        name = build_list_[static_cast<std::size_t>(index)];
    }
    std::shared_ptr<PreparedScene> prepared;
    if (scene_source_) {
        std::string error;
        prepared = scene_source_->prepare(name, error);
        if (!prepared) {
            log_.error("cannot load scene \"" + name + "\": " + error);
            return false;
        }
    } else {
        prepared = std::make_shared<EmptyScene>();
    }
    auto& in = *internals_;
    if (background) {
        auto load = std::make_shared<AsyncLoad>();
        load->scene_name_ = name;
        load->build_index_ = index;
        load->prepared_ = std::move(prepared);
        load->started_real_ = clock_.real_time;
        in.async_loads.push_back(load);
        if (out) *out = load;
    } else {
        in.pending_scene = std::make_unique<PendingScene>(PendingScene{std::move(prepared), name, index});
    }
    return true;
}

bool Engine::load_scene(std::string_view name) { return queue_scene(std::string(name), -1, false, nullptr); }

bool Engine::load_scene(int build_index) {
    if (build_index < 0) {
        log_.error("cannot load scene at build position " + std::to_string(build_index));
        return false;
    }
    return queue_scene({}, build_index, false, nullptr);
}

std::shared_ptr<const AsyncLoad> Engine::load_scene_async(std::string_view name) {
    std::shared_ptr<const AsyncLoad> out;
    queue_scene(std::string(name), -1, true, &out);
    return out;
}

std::shared_ptr<const AsyncLoad> Engine::load_scene_async(int build_index) {
    std::shared_ptr<const AsyncLoad> out;
    if (build_index < 0) log_.error("cannot load scene at build position " + std::to_string(build_index));
    else queue_scene({}, build_index, true, &out);
    return out;
}

void Engine::load_prepared_scene(std::shared_ptr<PreparedScene> scene, std::string name) {
    if (!scene) return;
    internals_->pending_scene = std::make_unique<PendingScene>(PendingScene{std::move(scene), std::move(name), -1});
}

void Engine::update_async_load() {
    auto& in = *internals_;
    if (in.async_loads.empty()) return;
    auto& load = in.async_loads.front();
    double elapsed = clock_.real_time - load->started_real_;
    double fraction = background_load_seconds > 0 ? elapsed / background_load_seconds : 1.0;
    load->progress_ = static_cast<float>(std::min(0.9, 0.9 * fraction));
    if (fraction >= 1.0 && !in.pending_scene) {
        in.pending_scene = std::make_unique<PendingScene>(PendingScene{load->prepared_, load->scene_name_, load->build_index_});
        load->prepared_ = nullptr;
        load->progress_ = 1.0f;
        load->done_ = true;
        in.async_loads.erase(in.async_loads.begin());
    }
}

void Engine::apply_pending_scene() {
    auto& in = *internals_;
    if (!in.pending_scene) return;
    auto pending = std::move(in.pending_scene);
    for (Object* root : roots())
        if (!root->persistent) destroy(root);
    flush_destroyed();
    // Calls and timed destructions aimed at the old scene can never run; drop them now.
    std::erase_if(in.delayed_calls, [](auto& kv) { return !kv.second.target; });
    std::erase_if(in.timed_destroys, [](auto& kv) { return !kv.second; });
    scene_name_ = pending->name;
    scene_index_ = pending->index;
    begin_build();
    pending->prepared->build(*this);
    end_build();
    log_.info("scene \"" + scene_name_ + "\" loaded");
}

}  // namespace eng
