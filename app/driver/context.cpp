#include "app/driver/context.h"

#include <algorithm>

#include "platform/ad_overlay.h"
#include "platform/engine/component_type.h"

namespace app::driver {

eng::Value log_line(const eng::LogLine& line) {
    static const char* level[] = {"info", "warning", "error"};
    return eng::Value::Map{{"level", level[static_cast<int>(line.level)]}, {"text", line.text}};
}

std::string kind_names(const eng::Object& object) {
    std::string names;
    for (auto& c : object.components())
        if (c->type()) names += (names.empty() ? "" : ", ") + c->type()->name;
    return names.empty() ? "none" : names;
}

eng::Object& object_at(const Context& ctx, const Request& request) {
    std::string path = request.text("path");
    eng::Object* o = ctx.engine().find_including_inactive(path);
    if (!o) throw CommandError("no object \"" + path + "\" in the loaded scenes");
    return *o;
}

void refuse_while_ad_showing(const Context& ctx, std::string_view what) {
    if (kits::ad_overlay_showing(ctx.engine()))
        throw CommandError("a full-screen advertisement is up, so the game takes no " + std::string(what) +
                           " until it closes (clicking \"SandboxAd\" closes it)");
}

void run_frame(Context& ctx, float dt) {
    auto& touches = ctx.state.touches;
    ctx.engine().input().set_touches(touches);
    ctx.engine().advance(dt);
    std::erase_if(touches, [](const eng::Touch& t) {
        return t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled;
    });
    for (auto& t : touches) {
        t.phase = eng::TouchPhase::Stationary;
        t.delta = {};
    }
}

}  // namespace app::driver
