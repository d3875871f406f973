#pragma once
// The sandbox's full-screen test advertisement: a scene object "SandboxAd" (kept across scene loads)
// with a title text, a close button and a countdown on the unscaled clock, so it also runs out while
// the game is paused. The desktop front end draws its widgets; while one is up, the front end and the
// automation driver hold back the game's input (platform/ad_overlay.h).
#include <functional>
#include <string>

#include "platform/ad_overlay.h"
#include "platform/engine/component.h"

namespace eng {
class Engine;
class Text;
}

namespace kits {

class SandboxAdView : public eng::Component {
public:
    std::string title;
    float seconds_left = 0;
    // Runs once, when the advertisement comes down by itself or by close().
    std::function<void(bool watched_to_end)> on_closed;

    bool watched_to_end() const { return seconds_left <= 0; }
    // The close button: takes the advertisement down now.
    void close();

    void on_frame() override;
    // Writes the title and the seconds left into the object's text.
    void refresh_text();

private:
    bool closed_ = false;
};

// Creates the advertisement in engine; it closes itself after seconds.
SandboxAdView& show_sandbox_ad(eng::Engine& engine, std::string title, float seconds,
                               std::function<void(bool watched_to_end)> on_closed);

}  // namespace kits
