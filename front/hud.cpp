/*
 * Draws an edge-of-window arrow for each live indicator target that the current view does not
 * contain. draw_indicator_arrows takes the eye, field of view and window shape, and passes each
 * target's raised position to edge_arrow, which does the geometry in resolution-independent window
 * fractions. The result is scaled to window pixels and drawn as a turned picture when a texture is
 * available, otherwise as an outlined triangle. Nothing is kept between calls.
 */
#include "front/hud.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ad_overlay.h"
#include "platform/engine/look.h"
#include "platform/engine/ui.h"
#include "platform/offscreen_indicator.h"

namespace front {

namespace {

// Targets are marked at chest height: the point the player aims at.
constexpr float target_height = 1.0f;

const char* picture_name(int kind) {
    switch (kind) {
        case 0: return "indicator_enemy";
        case 1: return "indicator_pickup";
        default: return nullptr;
    }
}

ImU32 kind_colour(int kind) { return kind == 0 ? IM_COL32(255, 70, 55, 235) : IM_COL32(255, 215, 60, 235); }

}  // namespace

std::optional<EdgeArrow> edge_arrow(eng::Vec3 eye, eng::Quat eye_rotation, float field_of_view, float aspect,
                                    eng::Vec3 point, float margin) {
    // In eye space x is right, y up and z forward, so the sign of z tells front from behind.
    const eng::Vec3 local = eye_rotation.inverse() * (point - eye);
    // The clamp keeps the tangent positive and finite, so the divisions below stay valid.
    const float tan_half = std::tan(std::clamp(field_of_view, 1.0f, 179.0f) * 0.5f * eng::deg_to_rad);
    eng::Vec2 d;  // towards the target on the view plane, y up
    if (local.z > 0.05f) {
        const eng::Vec2 ndc{local.x / (local.z * tan_half * aspect), local.y / (local.z * tan_half)};
        // Both coordinates within -1..1 means the point is on screen. Past this line one of them
        // exceeds 1 in size, so d cannot have zero length.
        if (std::abs(ndc.x) <= 1 && std::abs(ndc.y) <= 1) return std::nullopt;
        d = ndc;
    } else {
        // Beside or behind the eye: the side it is on; straight behind points down.
        d = {local.x, local.y};
        if (d.length() < 1e-4f) d = {0, -1};
    }
    d = d * (1.0f / d.length());
    // On the window's inset rectangle, in window fractions (y down).
    const eng::Vec2 screen_dir{d.x, -d.y};
    // The margin is a fraction of the height; dividing by aspect gives the same distance as a
    // fraction of the width.
    const float half_x = 0.5f - margin / aspect, half_y = 0.5f - margin;
    // The smaller t is the side the ray from the centre meets first; 1e9 rules out an axis the ray
    // hardly moves along. With aspect 2, margin 0.06 and a target due right, t is 0.47 and the tip
    // lands at (0.97, 0.5).
    const float t = std::min(std::abs(screen_dir.x) > 1e-6f ? half_x / std::abs(screen_dir.x) : 1e9f,
                             std::abs(screen_dir.y) > 1e-6f ? half_y / std::abs(screen_dir.y) : 1e9f);
    // The direction in window pixels' proportions, for drawing.
    eng::Vec2 pixel_dir{screen_dir.x * aspect, screen_dir.y};
    // Window fractions are stretched by the aspect, so the direction must be normalised again
    // after x is scaled.
    pixel_dir = pixel_dir * (1.0f / pixel_dir.length());
    return EdgeArrow{{0.5f + screen_dir.x * t, 0.5f + screen_dir.y * t}, pixel_dir};
}

void draw_indicator_arrows(const eng::Engine& engine, Pictures& pictures, const Canvas& canvas, ImDrawList& list) {
    const auto* indicator = engine.system<kits::OffscreenIndicator>();
    const eng::Object* eye = eng::view_object(engine);
    // A full-screen advertisement covers the game, its arrows too.
    if (!indicator || !eye || kits::ad_overlay_showing(engine)) return;
    const eng::Camera* camera = eng::active_camera(engine);
    const float fov = camera ? camera->field_of_view : 60;
    const float aspect = canvas.window_height > 0 ? canvas.window_width / canvas.window_height : 1;
    const float size = 26 * canvas.scale_y();
    for (const kits::OffscreenIndicator::Target& target : indicator->targets()) {
        const eng::Object* o = target.object.get();
        if (!o || !o->active_in_hierarchy() || o->destroying()) continue;
        const auto arrow = edge_arrow(eye->position(), eye->rotation(), fov, aspect,
                                      o->position() + eng::Vec3{0, target_height, 0});
        if (!arrow) continue;
        const ImVec2 tip{arrow->at.x * canvas.window_width, arrow->at.y * canvas.window_height};
        const ImVec2 d{arrow->direction.x, arrow->direction.y}, across{-d.y, d.x};
        const ImVec2 back{tip.x - d.x * size * 1.6f, tip.y - d.y * size * 1.6f};
        const char* name = picture_name(target.kind);
        const auto sprite = name ? engine.assets().find<eng::Sprite>(name) : nullptr;
        // A zero texture counts as no picture and falls through to the triangle.
        if (const unsigned texture = sprite ? pictures.get(*sprite).texture : 0) {
            // The picture points up: its top edge towards the target.
            const ImVec2 mid{(tip.x + back.x) * 0.5f, (tip.y + back.y) * 0.5f};
            // Half the side of the square: 0.8 each way from mid spans the same 1.6 sizes as tip
            // to back.
            const float h = size * 0.8f;
            auto corner = [&](float along, float side) {
                return ImVec2{mid.x + d.x * along * h + across.x * side * h, mid.y + d.y * along * h + across.y * side * h};
            };
            // For an arrow pointing up, across points right, so corner(1, -1) is the top left. It
            // takes v = 1, which makes v = 1 the picture's top edge.
            list.AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), corner(1, -1),
                              corner(1, 1), corner(-1, 1), corner(-1, -1), {0, 1}, {1, 1}, {1, 0}, {0, 0});
            continue;
        }
        const ImVec2 left{back.x + across.x * size * 0.75f, back.y + across.y * size * 0.75f};
        const ImVec2 right{back.x - across.x * size * 0.75f, back.y - across.y * size * 0.75f};
        list.AddTriangleFilled(tip, left, right, kind_colour(target.kind));
        list.AddTriangle(tip, left, right, IM_COL32(0, 0, 0, 200), 2 * canvas.scale_y());
    }
}

}  // namespace front
