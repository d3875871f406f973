/*
 * Builds the test advertisement, counts it down and reports how it ended. The countdown and the
 * close button both finish in close(), and the time left at that moment decides whether the video
 * counts as watched.
 */
#include "kits/ads/sandbox_ad_view.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace kits {

void SandboxAdView::close() {
    if (closed_) return;
    closed_ = true;
    // The callback is moved to a local and run last, after closed_ is set and the object given up,
    // so calling close() again from inside it does nothing.
    auto done = std::move(on_closed);
    on_closed = nullptr;
    engine().destroy(&object());
    if (done) done(watched_to_end());
}

void SandboxAdView::on_frame() {
    if (closed_) return;
    seconds_left -= engine().unscaled_delta_time();
    if (seconds_left <= 0) {
        seconds_left = 0;
        close();
        return;
    }
    refresh_text();
}

void SandboxAdView::refresh_text() {
    // Rounding up shows 4.2 seconds as 5 and keeps the last fraction at 1.
    if (auto* text = object().get_component<eng::Text>())
        text->text = title + "\nCloses in " + std::to_string(static_cast<int>(std::ceil(seconds_left))) + " s";
}

SandboxAdView& show_sandbox_ad(eng::Engine& engine, std::string title, float seconds,
                               std::function<void(bool watched_to_end)> on_closed) {
    const eng::Vec2 screen = engine.input().screen_size();
    eng::Object* ad = engine.create_object("SandboxAd");
    engine.keep_across_loads(ad);

    auto* text = ad->add_component<eng::Text>();
    text->font_size = 48;
    text->color = {1, 1, 1, 1};
    text->rect = {0, 0, screen.x, screen.y};

    const float side = screen.y * 0.1f;
    auto* button = ad->add_component<eng::Button>();
    button->rect = {screen.x - side, screen.y - side, side, side};

    auto* view = ad->add_component<SandboxAdView>();
    view->title = std::move(title);
    // A zero length would count as watched even if closed at once, so the countdown starts just
    // above zero.
    view->seconds_left = seconds > 0 ? seconds : 0.01f;
    view->on_closed = std::move(on_closed);
    view->refresh_text();
    // The weak reference makes a click after the view is gone harmless.
    button->add_click_listener([ref = eng::Ref<SandboxAdView>(view)] {
        if (auto* v = ref.get()) v->close();
    });
    return *view;
}

bool ad_overlay_showing(const eng::Engine& engine) { return engine.find_component<SandboxAdView>() != nullptr; }

bool is_ad_overlay(const eng::Object& object) { return object.get_component<SandboxAdView>() != nullptr; }

bool in_ad_overlay(const eng::Object& object) { return object.get_component_in_parent<SandboxAdView>() != nullptr; }

}  // namespace kits
