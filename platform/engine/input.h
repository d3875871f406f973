#pragma once
// Touches and held keys, as the front end (or a test) reports them for the current frame.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;       // pixels, origin bottom left
    Vec2 delta;          // movement since the last frame
};

class Input {
public:
    const std::vector<Touch>& touches() const { return touches_; }
    void set_touches(std::vector<Touch> t) { touches_ = std::move(t); }

    // Keys by lower-case name: "space", "escape", "w", ...
    bool key_held(std::string_view key) const { return keys_.contains(std::string(key)); }
    void set_key(std::string_view key, bool held) {
        if (held) keys_.insert(std::string(key));
        else keys_.erase(std::string(key));
    }
    // Lets go of every key (the window lost its focus).
    void release_all_keys() { keys_.clear(); }

    Vec2 screen_size() const { return screen_; }
    void set_screen_size(Vec2 s) { screen_ = s; }

private:
    std::vector<Touch> touches_;
    std::set<std::string, std::less<>> keys_;
    Vec2 screen_{1920, 1080};
};

}  // namespace eng
