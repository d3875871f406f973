#include "front/ui_view.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

#include "front/font_check.h"
#include "platform/engine/json.h"

#include "platform/ad_overlay.h"
#include "platform/engine/assets.h"
#include "platform/engine/ui.h"
#include "platform/touch_input.h"

namespace front {

ImFont* load_font(const std::string& path, float pixel_size, std::string& error) {
    ImGuiIO& io = ImGui::GetIO();
    // Read once, checked, and handed to ImGui as read: the file is never read again unchecked.
    std::string read_error;
    const std::optional<std::string> bytes = eng::read_text_file(path, read_error);
    const ImWchar* ranges = io.Fonts->GetGlyphRangesDefault();  // the characters the atlas draws
    CodePointRanges drawn;
    for (const ImWchar* r = ranges; r[0]; r += 2) drawn.emplace_back(r[0], r[1]);
    if (!bytes) {
        error = "front: font " + path + " cannot be read (it " + read_error + "); using the built-in font";
    } else if (const std::string problem = font_problem(*bytes, drawn); !problem.empty()) {
        error = "front: " + path + " is not a usable TrueType font (" + problem + "); using the built-in font";
    } else {
        ImFontConfig config;
        config.OversampleH = 1;
        void* data = ImGui::MemAlloc(bytes->size());  // the atlas owns it from here
        std::memcpy(data, bytes->data(), bytes->size());
        if (ImFont* f = io.Fonts->AddFontFromMemoryTTF(data, static_cast<int>(bytes->size()), pixel_size, &config, ranges))
            return f;
        error = "front: font " + path + " cannot be loaded; using the built-in font";
    }
    return io.Fonts->AddFontDefault();
}

namespace {

// The group's alpha multiplies the colour's own: 0.8 in a group at 0.5 gives 0.4. Clamping comes
// first because each channel is packed into 8 bits.
ImU32 colour(eng::Color c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(
        {eng::clamp01(c.r), eng::clamp01(c.g), eng::clamp01(c.b), eng::clamp01(c.a) * eng::clamp01(alpha)});
}

struct Box {
    ImVec2 min, max;
};

// Canvas y grows upward and window y downward, so the top edge is r.y + r.height: a rect at y 100
// with height 50 has its top at canvas 150. This keeps min above and left of max, as ImGui
// expects.
Box window_box(const Canvas& canvas, const eng::ScreenRect& r) {
    const eng::Vec2 top_left = canvas.to_window({r.x, r.y + r.height});
    const eng::Vec2 bottom_right = canvas.to_window({r.x + r.width, r.y});
    return {{top_left.x, top_left.y}, {bottom_right.x, bottom_right.y}};
}

bool drawable(const eng::ScreenRect& r) { return r.width > 0 && r.height > 0; }

namespace theme {
constexpr const char* button = "ui_button";
constexpr const char* button_pressed = "ui_button_pressed";
constexpr const char* button_disabled = "ui_button_disabled";
constexpr const char* panel = "ui_panel";
constexpr eng::Color plate{0.52f, 0.5f, 0.34f, 1};  // a button without an image of its own
// Frames drawn at the reference canvas keep this share of their picture's border.
constexpr float frame_scale = 0.75f;
}  // namespace theme

ImTextureID texture_id(unsigned texture) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)); }

// The picture in nine pieces: its corners at their size, its edges stretched along, its middle both ways.
// Pictures are stored bottom row first, so v runs from 1 at the top to 0 at the bottom.
void draw_sliced(ImDrawList& list, const Picture& p, float border, const Box& box, float scale, ImU32 tint) {
    const float w = box.max.x - box.min.x, h = box.max.y - box.min.y;
    const float b = std::min({border * scale, w / 2, h / 2});
    const float bu = border / static_cast<float>(std::max(1, p.width)), bv = border / static_cast<float>(std::max(1, p.height));
    const float xs[4] = {box.min.x, box.min.x + b, box.max.x - b, box.max.x};
    const float ys[4] = {box.min.y, box.min.y + b, box.max.y - b, box.max.y};
    const float us[4] = {0, bu, 1 - bu, 1};
    const float vs[4] = {1, 1 - bv, bv, 0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            if (xs[col + 1] > xs[col] && ys[row + 1] > ys[row])
                list.AddImage(texture_id(p.texture), {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]},
                              {us[col + 1], vs[row + 1]}, tint);
}

// What the theme draws with: the pictures, and the asset index that holds their borders.
struct Theme {
    Pictures& pictures;
    const eng::AssetStore& assets;
};

// A theme picture as a frame over box; false when the game has no such picture.
bool draw_theme(ImDrawList& list, const Theme& t, const char* name, const Box& box, const Canvas& canvas, ImU32 tint) {
    const auto sprite = t.assets.find<eng::Sprite>(name);
    if (!sprite) return false;
    const Picture& p = t.pictures.get(*sprite);
    if (!p.texture) return false;
    draw_sliced(list, p, sprite->border, box, canvas.scale_y() * theme::frame_scale, tint);
    return true;
}

const char* button_plate(const eng::Button& b, bool pressed) {
    if (!b.accepts_clicks()) return theme::button_disabled;
    return pressed ? theme::button_pressed : theme::button;
}

bool panel_sized(const eng::ScreenRect& r) {
    return r.width >= 200 && r.height >= 150 && (r.width < reference_width - 20 || r.height < reference_height - 20);
}

// A button's label: the text of a child object, if it has one; otherwise its object's name, unless the
// object shows a text of its own.
std::string label_of(const eng::Button& b) {
    // Only direct, active children count. Their text is drawn when draw_widgets reaches the child,
    // so the object name must not be drawn as well.
    for (const eng::Object* child : b.object().children())
        if (child->active_in_hierarchy())
            if (child->get_component<eng::Text>()) return "";
    if (b.object().get_component<eng::Text>() || b.object().get_component<eng::Image>()) return "";
    return b.object().name();
}

void draw_text(ImDrawList& list, ImFont* font, const Canvas& canvas, const eng::Text& t, float alpha) {
    if (t.text.empty() || !drawable(t.rect)) return;
    const Box box = window_box(canvas, t.rect);
    const float size = std::max(1.0f, t.font_size * canvas.scale_y());
    const float wrap = box.max.x - box.min.x;
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, t.text.c_str());
    // Centred in its rect, as the scenes' labels and counters are laid out.
    const ImVec2 at{box.min.x + std::max(0.0f, (wrap - extent.x) * 0.5f),
                    box.min.y + std::max(0.0f, (box.max.y - box.min.y - extent.y) * 0.5f)};
    list.PushClipRect(box.min, box.max, true);
    list.AddText(font, size, at, colour(t.color, alpha), t.text.c_str(), nullptr, wrap);
    list.PopClipRect();
}

// button is the image's own button, if it has one, and pressed whether a finger holds it.
void draw_image(ImDrawList& list, const Theme& t, const Canvas& canvas, const eng::Image& img, float alpha,
                const eng::Button* button, bool pressed) {
    Pictures& pictures = t.pictures;
    // An image whose opacity rounds to nothing (a fade or a blood overlay at rest, an icon not set yet)
    // is not drawn: full-screen blending is what software rendering spends most on.
    if (!drawable(img.rect) || eng::clamp01(img.color.a) * eng::clamp01(alpha) * 255 < 0.5f) return;
    Box box = window_box(canvas, img.rect);
    const float fill = img.fill_amount();
    if (fill <= 0) return;
    const float right = box.min.x + (box.max.x - box.min.x) * fill;  // bars fill from the left
    const eng::Sprite* sprite = img.shown_sprite();
    const Picture* picture = sprite ? &pictures.get(*sprite) : nullptr;
    const unsigned texture = picture ? picture->texture : 0;
    if (texture && sprite->border > 0 && fill >= 1) {
        draw_sliced(list, *picture, sprite->border, box, canvas.scale_y() * theme::frame_scale, colour(img.color, alpha));
        return;
    }
    if (!sprite && fill >= 1) {
        if (button && draw_theme(list, t, button_plate(*button, pressed), box, canvas, colour(img.color, alpha))) return;
        if (!button && panel_sized(img.rect) && draw_theme(list, t, theme::panel, box, canvas, colour(img.color, alpha)))
            return;
    }
    if (texture) {
        // Pictures are stored bottom row first.
        list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), box.min, {right, box.max.y},
                      {0, 1}, {fill, 0}, colour(img.color, alpha));
    } else {
        list.AddRectFilled(box.min, {right, box.max.y}, colour(img.color, alpha));
    }
}

// A key cap at the button's top right corner: what to press on the keyboard instead of a finger.
void draw_key_cap(ImDrawList& list, ImFont* font, const Canvas& canvas, const Box& box, const std::string& key, float alpha) {
    const std::string text = key_display_name(key);
    const float size = 22 * canvas.scale_y();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    const float pad = 5 * canvas.scale_y();
    const ImVec2 max{box.max.x - pad, box.min.y + pad + extent.y + 2 * pad};
    const ImVec2 min{max.x - extent.x - 2 * pad, box.min.y + pad};
    list.AddRectFilled(min, max, colour({0.05f, 0.05f, 0.08f, 0.75f}, alpha), 4 * canvas.scale_y());
    list.AddRect(min, max, colour({1, 1, 1, 0.6f}, alpha), 4 * canvas.scale_y());
    list.AddText(font, size, {min.x + pad, min.y + pad}, colour({1, 0.92f, 0.6f, 1}, alpha), text.c_str());
}

void draw_button(ImDrawList& list, const Theme& t, ImFont* font, const Canvas& canvas, const eng::Button& b, float alpha,
                 bool pressed) {
    if (!drawable(b.rect)) return;
    const Box box = window_box(canvas, b.rect);
    const bool live = b.accepts_clicks();
    const bool ad_close = kits::is_ad_overlay(b.object());
    const bool has_image = b.object().get_component<eng::Image>() != nullptr;
    const float rounding = 8 * canvas.scale_y();
    if (!has_image && !draw_theme(list, t, button_plate(b, pressed), box, canvas, colour(theme::plate, alpha))) {
        // Without the theme's pictures: a plain plate.
        eng::Color fill = live ? theme::plate : eng::Color{0.3f, 0.3f, 0.3f, 0.7f};
        list.AddRectFilled(box.min, box.max, colour(fill, alpha), rounding);
        if (pressed) list.AddRectFilled(box.min, box.max, colour({0, 0, 0, 0.3f}, alpha), rounding);
    }
    // A button that shows a picture of its own darkens under the finger; the theme's plate has a pressed picture.
    if (const auto* img = b.object().get_component<eng::Image>(); img && img->shown_sprite() && pressed)
        list.AddRectFilled(box.min, box.max, colour({0, 0, 0, 0.3f}, alpha), rounding);
    if (!b.key.empty() && live) draw_key_cap(list, font, canvas, box, b.key, alpha);
    const std::string label = ad_close ? "X" : label_of(b);
    if (label.empty()) return;
    const float size = std::min(box.max.y - box.min.y, 40 * canvas.scale_y()) * 0.8f;
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, label.c_str());
    list.PushClipRect(box.min, box.max, true);
    list.AddText(font, size, {(box.min.x + box.max.x - extent.x) * 0.5f, (box.min.y + box.max.y - extent.y) * 0.5f},
                 colour({1, 1, 1, 1}, alpha), label.c_str());
    list.PopClipRect();
}

void draw_slider(ImDrawList& list, const Canvas& canvas, const eng::Slider& s, float alpha) {
    if (!drawable(s.rect)) return;
    const Box box = window_box(canvas, s.rect);
    const float mid = (box.min.y + box.max.y) * 0.5f;
    const float half = std::max(2.0f, (box.max.y - box.min.y) * 0.15f);
    const float x = box.min.x + (box.max.x - box.min.x) * s.normalized_value();
    // A light track with an outline, so it shows on dark panels as on light ones.
    list.AddRectFilled({box.min.x, mid - half}, {box.max.x, mid + half}, colour({0.55f, 0.58f, 0.64f, 1}, alpha), half);
    list.AddRectFilled({box.min.x, mid - half}, {x, mid + half}, colour({0.3f, 0.6f, 0.95f, 1}, alpha), half);
    list.AddRect({box.min.x, mid - half}, {box.max.x, mid + half}, colour({1, 1, 1, 0.8f}, alpha), half, 0, 1.5f);
    list.AddCircleFilled({x, mid}, (box.max.y - box.min.y) * 0.4f, colour({0.95f, 0.95f, 0.95f, 1}, alpha));
    list.AddCircle({x, mid}, (box.max.y - box.min.y) * 0.4f, colour({0.1f, 0.1f, 0.15f, 1}, alpha), 0, 2);
}

void draw_joystick(ImDrawList& list, const Canvas& canvas, const kits::Joystick& j, float alpha) {
    if (!drawable(j.rect) || !j.activated) return;
    const Box box = window_box(canvas, j.rect);
    const ImVec2 centre{(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f};
    const float radius = std::min(box.max.x - box.min.x, box.max.y - box.min.y) * 0.5f;
    list.AddCircleFilled(centre, radius, colour({1, 1, 1, 0.18f}, alpha), 40);
    list.AddCircle(centre, radius, colour({1, 1, 1, 0.5f}, alpha), 40, 2);
    // Window y points down, hence the minus for vertical. The knob's centre travels 0.6 of the
    // radius and its own radius is 0.38, so at a deflection of length 1 it reaches 0.98 and stays
    // inside the ring.
    const ImVec2 knob{centre.x + j.horizontal() * radius * 0.6f, centre.y - j.vertical() * radius * 0.6f};
    list.AddCircleFilled(knob, radius * 0.38f, colour({1, 1, 1, 0.55f}, alpha), 32);
}

}  // namespace

std::string key_display_name(const std::string& key) {
    if (key == "return") return "Enter";
    if (key == "escape") return "Esc";
    if (key.empty()) return key;
    std::string name = key;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

void draw_widgets(const eng::Engine& engine, Pictures& pictures, const Canvas& canvas, ImFont* font, ImDrawList& list,
                  const std::function<bool(const eng::Component&)>& pressed) {
    const Theme theme{pictures, engine.assets()};
    auto draw_object = [&](const eng::Object& o) {
        const float alpha = eng::group_alpha(o);
        if (alpha <= 0) return;
        // The test advertisement covers the game; a banner sits on its own strip.
        if (kits::is_ad_overlay(o))
            list.AddRectFilled({0, 0}, {canvas.window_width, canvas.window_height}, colour({0.08f, 0.08f, 0.12f, 0.97f}, 1));
        else if (o.name() == "SandboxBanner")
            if (const auto* t = o.get_component<eng::Text>(); t && drawable(t->rect)) {
                const Box box = window_box(canvas, t->rect);
                list.AddRectFilled(box.min, box.max, colour({0.95f, 0.85f, 0.2f, 0.95f}, alpha));
            }
        for (const auto& c : o.components()) {
            if (!c->enabled() || c->destroy_pending()) continue;
            if (const auto* img = dynamic_cast<const eng::Image*>(c.get())) {
                const auto* own = o.get_component<eng::Button>();
                draw_image(list, theme, canvas, *img, alpha, own, own && pressed && pressed(*own));
            } else if (const auto* b = dynamic_cast<const eng::Button*>(c.get())) {
                draw_button(list, theme, font, canvas, *b, alpha, pressed && pressed(*b));
            }
            else if (const auto* s = dynamic_cast<const eng::Slider*>(c.get())) draw_slider(list, canvas, *s, alpha);
            else if (const auto* j = dynamic_cast<const kits::Joystick*>(c.get())) draw_joystick(list, canvas, *j, alpha);
        }
        // Texts go over their object's own image and button.
        for (const auto* t : o.get_components<eng::Text>())
            if (t->enabled()) draw_text(list, font, canvas, *t, alpha);
    };
    // The full-screen advertisement goes over everything, also over what was made after it.
    std::vector<const eng::Object*> ad;
    for (const eng::Object* o : engine.objects()) {
        if (!o->active_in_hierarchy() || o->destroying()) continue;
        if (kits::in_ad_overlay(*o)) ad.push_back(o);
        else draw_object(*o);
    }
    for (const eng::Object* o : ad) draw_object(*o);
}

}  // namespace front
