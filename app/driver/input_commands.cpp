// Input as a player gives it: clicks, slider drags, the touch joystick and pad, fingers on the screen
// and held keys; and calls of a component's named operation, as a scene binding or an animation event
// makes them. While the full-screen advertisement is up the game takes no input, as on the device.
#include <algorithm>
#include <cctype>
#include <climits>

#include "app/driver/context.h"
#include "game/ads/monotization.h"
#include "platform/ad_overlay.h"
#include "platform/engine/component_type.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/ui.h"
#include "platform/touch_input.h"

namespace app::driver {

namespace {

// No finger moves further than this, in pixels; larger values would only carry infinities into the game.
constexpr double max_pixels = 1e6;

// Finds the component of type T on the object and turns a missing one into an error answer, so
// callers get a reference and need no null test. The kind text is used only in the message; the
// lookup goes by T.
template <class T>
T& widget(eng::Object& o, const char* kind) {
    T* w = o.get_component<T>();
    if (!w) throw CommandError("object \"" + o.path() + "\" has no " + kind);
    return *w;
}

// Every check comes before the one call that acts on the button, so a refused click leaves it
// untouched: the object must exist, carry a Button, be reachable past the advertisement and accept
// input.
eng::Value click(const Request& r, Context& ctx) {
    eng::Object& o = object_at(ctx, r);
    auto& button = widget<eng::Button>(o, "Button");
    // The advertisement's own close button is the one thing a person can press while it is up.
    if (!kits::in_ad_overlay(o)) refuse_while_ad_showing(ctx, "clicks");
    // An empty reason means the button takes input; otherwise the reason ends up in the error
    // answer.
    if (std::string why = eng::input_refusal(button, button.interactable); !why.empty())
        throw CommandError("button \"" + o.path() + "\" cannot be clicked: " + why);
    button.click();
    return true;
}

// A finger down on a hold button (fire, jump, zoom) and up again.
eng::Value press(const Request& r, Context& ctx) {
    eng::Object& o = object_at(ctx, r);
    auto& button = widget<eng::Button>(o, "Button");
    if (!kits::in_ad_overlay(o)) refuse_while_ad_showing(ctx, "presses");
    if (std::string why = eng::input_refusal(button, button.interactable); !why.empty())
        throw CommandError("button \"" + o.path() + "\" cannot be pressed: " + why);
    // The button itself reports a second press without a release between as false, which becomes
    // an error here.
    if (!button.press()) throw CommandError("button \"" + o.path() + "\" is already held");
    return true;
}

// Unlike press, this asks neither about the advertisement nor about interactable, so a button that
// was held when the advertisement came up can still be let go. Only a button that is not held is
// an error.
eng::Value release(const Request& r, Context& ctx) {
    eng::Object& o = object_at(ctx, r);
    auto& button = widget<eng::Button>(o, "Button");
    if (!button.release()) throw CommandError("button \"" + o.path() + "\" is not held");
    return true;
}

eng::Value slide(const Request& r, Context& ctx) {
    eng::Object& o = object_at(ctx, r);
    auto& slider = widget<eng::Slider>(o, "Slider");
    // Read as a double and bounded by float_max before the cast, because converting a double
    // outside float's range is undefined.
    const auto value = static_cast<float>(r.number("value", -float_max, float_max));
    refuse_while_ad_showing(ctx, "slider drags");
    if (std::string why = eng::input_refusal(slider, slider.interactable); !why.empty())
        throw CommandError("slider \"" + o.path() + "\" cannot be moved: " + why);
    slider.set_value(value);
    // Answers with what the slider holds after the call rather than echoing the request, so a
    // script sees the value that took effect.
    return eng::Value::Map{{"value", slider.value()}};
}

std::string operation_names(const eng::ComponentType& type) {
    std::string names;
    for (auto& op : type.operations) names += (names.empty() ? "" : ", ") + op.name;
    return names.empty() ? "none" : names;
}

// The argument as the operation takes it, checked here so that a mismatch is an error answer rather
// than a conversion the engine would have to make sense of.
eng::Value operation_argument(const Request& r, const Context& ctx, const eng::OperationInfo& op) {
    using eng::ArgKind;
    // A superfluous "arg" is refused rather than ignored, and the empty value returned here stands
    // for no argument.
    if (op.arg == ArgKind::None) {
        if (r.has("arg")) throw CommandError("operation \"" + op.name + "\" takes no argument");
        return {};
    }
    // Indexed by the numeric value of ArgKind, so the entries must keep the order of the
    // enumerators, and a new kind needs an entry here as well as a case below.
    static const char* names[] = {"no", "a bool", "a whole number", "a number", "a string", "an object path"};
    if (!r.has("arg"))
        throw CommandError("operation \"" + op.name + "\" takes " + names[static_cast<int>(op.arg)] + " argument \"arg\"");
    switch (op.arg) {
        case ArgKind::Bool: return r.flag("arg", false);
        // The range is that of int, although the value travels as a 64-bit integer.
        case ArgKind::Int: return static_cast<std::int64_t>(r.whole("arg", INT_MIN, INT_MAX));
        case ArgKind::Float: return r.number("arg", -float_max, float_max);
        case ArgKind::String: return r.text("arg", true);
        case ArgKind::Object: {
            std::string path = r.text("arg");
            // The lookup only proves that the object exists, inactive ones included; the operation
            // is handed the path, not the object.
            if (!ctx.engine().find_including_inactive(path))
                throw CommandError("operation \"" + op.name + "\" needs an object, and there is no \"" + path + "\"");
            return path;
        }
        case ArgKind::None: break;
    }
    return {};
}

// The ad facade's static requests, which screens make in code rather than through a scene object.
struct FacadeOperation {
    const char* name;
    // Each row fills exactly one of these two pointers. call_facade tests plain and otherwise
    // calls with_flag without a null test, so a row with neither would crash.
    void (*plain)();
    void (*with_flag)(bool);
};
// A new row is all a further request needs: dispatch and the list of names in the error both come
// from this table.
constexpr FacadeOperation facade_operations[] = {
    {"LoadAds", &game::Monotization::LoadAds, nullptr},
    {"ShowAds", nullptr, &game::Monotization::ShowAds},
    {"LoadAds_Banner", &game::Monotization::LoadAds_Banner, nullptr},
    {"ShowAds_Banner", nullptr, &game::Monotization::ShowAds_Banner},
    {"Hide_Banner", nullptr, &game::Monotization::Hide_Banner},
    {"LoadAds_BigBanner", &game::Monotization::LoadAds_BigBanner, nullptr},
    {"ShowAds_BigBanner", nullptr, &game::Monotization::ShowAds_BigBanner},
    {"Hide_BigBanner", nullptr, &game::Monotization::Hide_BigBanner},
};

// Walks the table once, collecting names as it goes. The list is complete only when no row
// matched, which is the one case where it is used.
eng::Value call_facade(const Request& r) {
    const std::string facade = r.text("facade");
    if (facade != "Monotization") throw CommandError("the only facade is \"Monotization\", not \"" + facade + "\"");
    // The requests are static, so a scene object in the command would have no meaning and is
    // refused.
    if (r.has("path") || r.has("component")) throw CommandError("a facade call names no \"path\" or \"component\"");
    const std::string op = r.text("op");
    std::string names;
    for (const FacadeOperation& f : facade_operations) {
        names += (names.empty() ? "" : ", ") + std::string(f.name);
        if (op != f.name) continue;
        if (f.plain) {
            if (r.has("arg")) throw CommandError("operation \"" + op + "\" takes no argument");
            f.plain();
        } else {
            // Without this test a forgotten "arg" would silently count as false, the default given
            // to flag, and might hide or show something unasked.
            if (!r.has("arg")) throw CommandError("operation \"" + op + "\" takes a bool argument \"arg\"");
            f.with_flag(r.flag("arg", false));
        }
        return true;
    }
    throw CommandError("Monotization has no operation \"" + op + "\" (it has: " + names + ")");
}

// Reaches an operation in one of three ways: through the facade, on the component kind that is
// named, or on whichever component of the object offers it. The error answers list what would have
// been accepted.
eng::Value call(const Request& r, Context& ctx) {
    if (r.has("facade")) return call_facade(r);
    eng::Object& o = object_at(ctx, r);
    const std::string op_name = r.text("op");
    eng::Component* target = nullptr;
    if (auto kind = r.optional_text("component")) {
        target = o.get_component(*kind);
        if (!target)
            throw CommandError("object \"" + o.path() + "\" has no " + *kind + " (it has: " + kind_names(o) + ")");
        if (!target->type()->operation(op_name))
            throw CommandError(*kind + " has no operation \"" + op_name + "\" (it has: " +
                               operation_names(*target->type()) + ")");
    } else {
        // The first match in the object's component order wins. When two components offer an
        // operation of the same name, "component" is the way to reach the later one. Components
        // waiting to be destroyed are passed over.
        for (auto& c : o.components())
            if (c->type() && c->type()->operation(op_name) && !c->destroy_pending()) {
                target = c.get();
                break;
            }
        if (!target)
            throw CommandError("no component of \"" + o.path() + "\" has an operation \"" + op_name +
                               "\" (its kinds: " + kind_names(o) + ")");
    }
    // The argument is checked before the call, so a mismatch never reaches the component.
    eng::Value arg = operation_argument(r, ctx, *target->type()->operation(op_name));
    if (!target->call(op_name, arg)) throw CommandError("the call of \"" + op_name + "\" was refused (see the log)");
    return true;
}

// With "path" the pad must sit on that very object; without it the engine picks one from the
// loaded scenes, which suffices when there is only one of its kind.
template <class Pad>
Pad& pad_of(const Request& r, Context& ctx, const char* kind) {
    if (r.has("path")) return widget<Pad>(object_at(ctx, r), kind);
    Pad* p = ctx.engine().find_component<Pad>();
    if (!p) throw CommandError(std::string("no active ") + kind + " in the loaded scenes");
    return *p;
}

eng::Value joystick(const Request& r, Context& ctx) {
    auto& stick = pad_of<kits::Joystick>(r, ctx, "Joystick");
    // Equal means both or neither, and both are errors: "axes" alone gives true against false and
    // passes, while "axes" with "release": true gives true twice. A lone "release": false counts
    // as neither.
    if (r.has("axes") == r.flag("release", false)) throw CommandError("joystick takes \"axes\" or \"release\": true");
    if (r.has("axes")) {
        const eng::Vec2 axes = r.point("axes");
        refuse_while_ad_showing(ctx, "joystick input");
        stick.set_axes(axes.x, axes.y);
    } else {
        // Letting go is allowed while the advertisement is up; only new axes are refused.
        stick.release();
    }
    return eng::Value::Map{{"axes", eng::Codec<eng::Vec2>::write(stick.axes(), nullptr)}, {"dragged", stick.dragged()}};
}

eng::Value touchpad(const Request& r, Context& ctx) {
    auto& pad = pad_of<kits::TouchPad>(r, ctx, "TouchPad");
    // The same either-or rule as for the joystick.
    if (r.has("delta") == r.flag("release", false)) throw CommandError("touchpad takes \"delta\" or \"release\": true");
    if (r.has("delta")) {
        const eng::Vec2 delta = r.point("delta", max_pixels);
        refuse_while_ad_showing(ctx, "touch pad input");
        pad.set_axes(delta.x, delta.y);
    } else {
        pad.release();
    }
    // Read back from the pad after the change, so the answer shows what the pad now reports.
    return eng::Value::Map{{"delta", eng::Codec<eng::Vec2>::write({pad.horizontal(), pad.vertical()}, nullptr)},
                           {"dragged", pad.dragged()}};
}

// Uses the same words that touch accepts as "phase", so both must change together. The "?" is
// reached only by a value outside the enumerators.
const char* phase_name(eng::TouchPhase p) {
    switch (p) {
        case eng::TouchPhase::Began: return "began";
        case eng::TouchPhase::Moved: return "moved";
        case eng::TouchPhase::Stationary: return "stationary";
        case eng::TouchPhase::Ended: return "ended";
        case eng::TouchPhase::Canceled: return "canceled";
    }
    return "?";
}

// Edits the list of fingers in the driver's state, at most one entry per id. A lifted finger is
// not erased here: it stays with its last phase, and while the entry remains, beginning the same
// id again is refused.
eng::Value touch(const Request& r, Context& ctx) {
    const int finger = static_cast<int>(r.whole("finger", 0, INT_MAX));
    const std::string phase = r.choice("phase", {"began", "moved", "stationary", "ended", "canceled"});
    const eng::Vec2 position = r.point("position", max_pixels);
    auto& touches = ctx.state.touches;
    auto it = std::find_if(touches.begin(), touches.end(), [&](const eng::Touch& t) { return t.id == finger; });
    // Lifting stays possible during the advertisement, so a finger that was down when it came up
    // is not stuck.
    const bool lifting = phase == "ended" || phase == "canceled";
    if (!lifting) refuse_while_ad_showing(ctx, "touches");
    if (phase == "began") {
        if (it != touches.end()) throw CommandError("finger " + std::to_string(finger) + " is already down");
        touches.push_back({finger, eng::TouchPhase::Began, position, {}});
    } else {
        if (it == touches.end()) throw CommandError("finger " + std::to_string(finger) + " is not down: begin it first");
        it->phase = phase == "moved"        ? eng::TouchPhase::Moved
                    : phase == "stationary" ? eng::TouchPhase::Stationary
                    : phase == "ended"      ? eng::TouchPhase::Ended
                                            : eng::TouchPhase::Canceled;
        // The delta must be taken before the position is overwritten, or it would be zero. A
        // finger going from (100, 200) to (130, 190) gets the delta (30, -10).
        it->delta = position - it->position;
        it->position = position;
    }
    // The answer lists every finger in the list, not just the one this command changed.
    eng::Value::Array out;
    for (auto& t : touches)
        out.emplace_back(eng::Value::Map{{"finger", t.id},
                                         {"phase", phase_name(t.phase)},
                                         {"position", eng::Codec<eng::Vec2>::write(t.position, nullptr)},
                                         {"delta", eng::Codec<eng::Vec2>::write(t.delta, nullptr)}});
    return out;
}

eng::Value key(const Request& r, Context& ctx) {
    std::string name = r.text("key");
    // Key names are lowercased, so "W" and "w" are the same key, and the answer carries the
    // lowercase form. The unsigned char parameter matters: std::tolower is undefined for negative
    // values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    // Without "held" the command presses the key, and it stays held until a later command sends
    // "held": false, which is accepted even during the advertisement.
    const bool held = r.flag("held", true);
    if (held) refuse_while_ad_showing(ctx, "key presses");
    ctx.engine().input().set_key(name, held);
    return eng::Value::Map{{"key", name}, {"held", held}};
}

}  // namespace

// Each row holds the command's name, the request keys its handler reads, and the handler. When a
// handler starts reading another key, add it to its row.
void add_input_commands(CommandTable& table) {
    table.push_back({"click", {"path"}, click});
    table.push_back({"press", {"path"}, press});
    table.push_back({"release", {"path"}, release});
    table.push_back({"slide", {"path", "value"}, slide});
    table.push_back({"call", {"path", "component", "op", "arg", "facade"}, call});
    table.push_back({"joystick", {"path", "axes", "release"}, joystick});
    table.push_back({"touchpad", {"path", "delta", "release"}, touchpad});
    table.push_back({"touch", {"finger", "phase", "position"}, touch});
    table.push_back({"key", {"key", "held"}, key});
}

}  // namespace app::driver
