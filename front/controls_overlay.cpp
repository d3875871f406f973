/*
 * Puts a panel listing the controls over the game and takes keys and clicks while it is up. Events
 * switch visible_ on and off, the per-frame update raises it by itself when a level is first found
 * and the preference is not yet set, and drawing does nothing unless it is set. The rows are built
 * afresh from the scene's buttons at each draw, so they follow scene changes without any cache.
 */
#include "front/controls_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>

#include "front/ui_view.h"
#include "platform/engine/ui.h"
#include "platform/player_package.h"

namespace front {

namespace {

constexpr const char* shown_key = "ControlsShown";

// A button's label as the player reads it: the text of its first child with one.
std::string label_of(const eng::Object& o) {
    for (const eng::Object* child : o.children())
        if (const auto* t = child->get_component<eng::Text>(); t && !t->text.empty()) return t->text;
    return "";
}

// Tells worded labels from ones made of digits or signs, such as "12" or "+". Taking unsigned char
// matters: std::isalpha is undefined for negative values.
bool has_letters(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

}  // namespace

bool ControlsOverlay::handle(const SDL_Event& e) {
    // Tested before visible_, so the same keys both open and close the overlay.
    if (e.type == SDL_KEYDOWN && !e.key.repeat && (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_h)) {
        visible_ = !visible_;
        return true;
    }
    // While hidden it still takes the release of its own keys, so the game does not get a key-up
    // for a press it never saw.
    if (!visible_) return e.type == SDL_KEYUP && (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_h);
    switch (e.type) {
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F12) return false;  // a screenshot of the overlay is fine
            visible_ = false;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            visible_ = false;
            return true;
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP:
            return true;  // the lift of the finger that put it away
        // Other events, key releases among them, are left to the caller, so a key held down when
        // the overlay opened can still be released in the game.
        default: return false;
    }
}

void ControlsOverlay::update(eng::Engine& engine) {
    // Looked for again only when the level seen is gone or the objects changed (a scene load), not
    // every frame.
    if (level_) return;
    // The level seen has gone. Resetting the count to a value no real scene has forces a new
    // search, even if the next scene holds exactly as many objects as the last.
    if (watching_level_) objects_seen_ = static_cast<std::size_t>(-1);
    watching_level_ = false;
    // The object count stands in for "something changed"; while it is the same, the search over
    // components is skipped.
    if (engine.objects().size() == objects_seen_) return;
    objects_seen_ = engine.objects().size();
    auto* level = engine.find_component<fps::PlayerInputControls>();
    if (!level) return;
    // Remembered before the preference is read, so that a player who has already seen the overlay
    // does not cause further searches in this level.
    level_ = level;
    watching_level_ = true;
    if (engine.prefs().get_int(shown_key) == 1) return;
    visible_ = true;
    // Stored as soon as it is shown, not when it is put away.
    engine.prefs().set_int(shown_key, 1);
}

std::vector<std::pair<std::string, std::string>> ControlsOverlay::rows(const eng::Engine& engine) {
    std::vector<std::pair<std::string, std::string>> out;
    // Asks the engine instead of using level_, as this is static and must work for any engine
    // passed in.
    const bool level = engine.find_component<fps::PlayerInputControls>() != nullptr;
    if (level) {
        out.push_back({"W A S D", "Move (the joystick, bottom left)"});
        out.push_back({"Arrow keys, or drag the right half", "Look around"});
    }
    out.push_back({"Mouse, fingers", "Press the buttons on screen, several at once"});
    // The scene's buttons by key, in the scene's order, their labels joined. The pause key is listed
    // with Esc below.
    std::vector<std::pair<std::string, std::vector<std::string>>> by_key;
    for (const eng::Object* o : engine.objects())
        for (const auto* b : o->get_components<eng::Button>()) {
            if (b->key.empty() || b->key == "p") continue;
            std::string label = label_of(b->object());
            if (!has_letters(label)) continue;
            // A linear search over a vector keeps the keys in scene order, which a map would lose.
            // Buttons "Reload", "Use" and "Reload" on one key end up as "Reload, Use".
            auto it = std::find_if(by_key.begin(), by_key.end(), [&](const auto& k) { return k.first == b->key; });
            if (it == by_key.end()) it = by_key.insert(by_key.end(), {b->key, {}});
            if (std::find(it->second.begin(), it->second.end(), label) == it->second.end()) it->second.push_back(label);
        }
    for (auto& [key, labels] : by_key) {
        std::string joined;
        for (auto& l : labels) joined += (joined.empty() ? "" : ", ") + l;
        out.push_back({key_display_name(key), joined});
    }
    out.push_back({level ? "P, Esc" : "Esc", level ? "Pause and resume" : "Back"});
    out.push_back({"F1, H", "Show or hide these controls"});
    out.push_back({"F12", "Save a screenshot"});
    return out;
}

void ControlsOverlay::draw(const eng::Engine& engine, const Canvas& canvas, ImFont* font, ImDrawList& list) const {
    if (!visible_) return;
    const auto lines = rows(engine);
    // All sizes use the vertical scale, so text and panel keep their proportions in a window of
    // another shape. At 960 x 540 it is 0.5 and the panel is 650 wide.
    const float s = canvas.scale_y();
    list.AddRectFilled({0, 0}, {canvas.window_width, canvas.window_height}, IM_COL32(0, 0, 0, 150));
    const float row = 50 * s, width = 1300 * s;
    // 150 for the title, 50 a row and 80 for the foot: 7 rows make 580 canvas pixels. From 18 rows
    // on this passes 1080, and the max below then pins the top to the window's edge so the title
    // stays visible.
    const float height = (150 + 50 * static_cast<float>(lines.size()) + 80) * s;
    const ImVec2 min{(canvas.window_width - width) * 0.5f, std::max(0.0f, (canvas.window_height - height) * 0.5f)};
    const ImVec2 max{min.x + width, min.y + height};
    list.AddRectFilled(min, max, IM_COL32(18, 24, 34, 240), 16 * s);
    list.AddRect(min, max, IM_COL32(255, 255, 255, 160), 16 * s, 0, 2 * s);
    list.AddText(font, 56 * s, {min.x + 50 * s, min.y + 40 * s}, IM_COL32(255, 255, 255, 255), "Controls");
    float y = min.y + 140 * s;
    for (const auto& [key, what] : lines) {
        list.AddText(font, 34 * s, {min.x + 50 * s, y}, IM_COL32(255, 225, 140, 255), key.c_str());
        list.AddText(font, 34 * s, {min.x + 600 * s, y}, IM_COL32(240, 240, 240, 255), what.c_str());
        y += row;
    }
    list.AddText(font, 30 * s, {min.x + 50 * s, max.y - 70 * s}, IM_COL32(180, 190, 210, 255),
                 "Press any key or click to go on");
}

}  // namespace front
