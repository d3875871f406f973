#pragma once
// Draws the engine's widgets through Dear ImGui's draw lists, in load order (later objects on top): images
// with their picture, tint and fill amount, texts with their size and colour, buttons, sliders, the touch
// joystick, and the sandbox's test advertisement and banners as the full-screen ad and strips they stand
// for. Canvas group alpha multiplies into everything below the group.
//
// The interface theme: a picture whose sprite has a border is drawn in nine pieces (a frame keeps its
// edges whatever its size). A button's own image without a picture is drawn as the theme's button plate
// (ui_button, ui_button_pressed while a finger holds it, ui_button_disabled while it takes no clicks),
// tinted by the image's colour; a button without an image gets the plate in the theme's colour. An
// image without a picture that is the size of a panel (at least 200 x 150, less than the whole screen)
// is drawn in the theme's panel frame (ui_panel), tinted by its colour.
#include <functional>
#include <string>

#include "front/canvas.h"
#include "front/pictures.h"
#include "platform/engine/engine.h"

struct ImFont;
struct ImDrawList;

namespace front {

// Loads the interface font into ImGui's atlas: the given TrueType file, or ImGui's own font (with a
// message in error) when the file is missing or is not a font. Call before the atlas is built.
ImFont* load_font(const std::string& path, float pixel_size, std::string& error);

// How a key name of eng::Button::key is written for a player: "F", "Space", "Enter", "Esc".
std::string key_display_name(const std::string& key);

// pressed tells the widgets a finger or key holds down, drawn darker. A button with a key shows it in
// a small key cap at its top right corner.
void draw_widgets(const eng::Engine& engine, Pictures& pictures, const Canvas& canvas, ImFont* font,
                  ImDrawList& list, const std::function<bool(const eng::Component&)>& pressed);

}  // namespace front
