/*
 * Gives the command groups their common steps: putting log lines and component kinds into answers,
 * finding the object a script names, refusing input under an advertisement, and running a frame.
 * Failures leave as CommandError, which the driver turns into an error answer; remarks that should
 * not fail a command go into ctx.state.notes. The fingers in ctx.state.touches persist from frame
 * to frame, and run_frame ages them.
 */
#include "app/driver/context.h"

#include <algorithm>

#include "platform/ad_overlay.h"
#include "platform/engine/component_type.h"

namespace app::driver {

eng::Value log_line(const eng::LogLine& line) {
    static const char* level[] = {"info", "warning", "error"};
    // The level's number indexes the table, so the enum must count info, warning, error from zero.
    return eng::Value::Map{{"level", level[static_cast<int>(line.level)]}, {"text", line.text}};
}

std::string kind_names(const eng::Object& object) {
    std::string names;
    for (auto& c : object.components())
        if (c->type()) names += (names.empty() ? "" : ", ") + c->type()->name;
    return names.empty() ? "none" : names;
}

eng::Object* find_object(const Context& ctx, const std::string& path) {
    if (path.find('/') != std::string::npos) return ctx.engine().find_including_inactive(path);
    // A bare name: a root of that name before any deeper object of it (a copy made at the root is not
    // shadowed by its template kept further down), else the first in load order.
    std::vector<eng::Object*> named;
    for (eng::Object* o : ctx.engine().objects())
        if (!o->destroying() && o->name() == path) named.push_back(o);
    if (named.empty()) return nullptr;
    auto root = std::find_if(named.begin(), named.end(), [](const eng::Object* o) { return !o->parent(); });
    eng::Object* chosen = root != named.end() ? *root : named.front();
    if (named.size() > 1) {
        constexpr std::size_t listed = 5;
        std::string others;
        // Counts each object not chosen, listed or not: with 8 of the name, 7 are left over, 5 are
        // quoted and the text ends in "and 2 more".
        std::size_t n = 0;
        for (const eng::Object* o : named)
            if (o != chosen && n++ < listed) others += (others.empty() ? "" : ", ") + ("\"" + o->path() + "\"");
        if (n > listed) others += " and " + std::to_string(n - listed) + " more";
        ctx.state.notes.push_back("\"" + path + "\" names " + std::to_string(named.size()) + " objects: this is \"" +
                                  chosen->path() + "\"" + (chosen->parent() ? "" : " (a root)") + "; also " + others +
                                  " (give a path to choose)");
    }
    return chosen;
}

eng::Object& object_at(const Context& ctx, const Request& request) {
    const std::string path = request.text("path");
    eng::Object* o = find_object(ctx, path);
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
    // Lifted fingers go only after the advance, so the game gets one frame in which it sees them
    // Ended or Canceled.
    std::erase_if(touches, [](const eng::Touch& t) {
        return t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled;
    });
    // Without this reset a finger that moved once would report the same movement again in the next
    // frame.
    for (auto& t : touches) {
        t.phase = eng::TouchPhase::Stationary;
        t.delta = {};
    }
}

}  // namespace app::driver
