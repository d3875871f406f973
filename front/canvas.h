#pragma once
// The scenes' interface is laid out on a reference canvas of 1920 x 1080 pixels, origin bottom left, the
// space widget rects, touches and the engine's screen size use. The window shows that canvas stretched to
// its own size; this maps between the two.
#include "platform/engine/math.h"

namespace front {

constexpr float reference_width = 1920;
constexpr float reference_height = 1080;

struct Canvas {
    float window_width = reference_width;
    float window_height = reference_height;

    float scale_x() const { return window_width / reference_width; }
    float scale_y() const { return window_height / reference_height; }
    // Window pixels (origin top left) to canvas pixels (origin bottom left), and back.
    eng::Vec2 to_canvas(eng::Vec2 window) const {
        return {window.x / scale_x(), (window_height - window.y) / scale_y()};
    }
    eng::Vec2 to_window(eng::Vec2 canvas) const {
        return {canvas.x * scale_x(), window_height - canvas.y * scale_y()};
    }
};

}  // namespace front
