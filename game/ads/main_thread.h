#pragma once
// Ad kits call back on their own threads. A callback made with on_main_thread() only posts its work
// to the engine that was current where it was made; the work then runs at the start of a frame on the
// main thread, where flags, scene objects and saved keys may be touched. Make callbacks on the main
// thread. A kit that calls back after that engine has gone does nothing: the callback holds the
// engine's post box, not the engine.
#include <functional>
#include <utility>

#include "platform/engine/engine.h"

namespace game {

template <class... Args>
std::function<void(Args...)> on_main_thread(std::function<void(Args...)> work) {
    eng::Engine* engine = eng::Engine::current();
    if (!engine || !work) return [](Args...) {};
    return [box = engine->post_box(), work = std::move(work)](Args... args) {
        box->post([work, ... args = std::move(args)] { work(args...); });
    };
}

}  // namespace game
