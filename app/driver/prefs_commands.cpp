// The preference store: read a key with its type, write one with a type, delete one or all.
#include <climits>

#include "app/driver/context.h"
#include "platform/engine/prefs.h"

namespace app::driver {

namespace {

// The store answers a read of a key of another type with the caller's fallback, so a key holds a type
// exactly when two different fallbacks come back as the same value.
eng::Value typed_value(const eng::Prefs& p, std::string_view key) {
    if (p.get_int(key, 1) == p.get_int(key, 2)) return eng::Value::Map{{"type", "int"}, {"value", p.get_int(key)}};
    if (p.get_float(key, 1.5f) == p.get_float(key, 2.5f))
        return eng::Value::Map{{"type", "float"}, {"value", p.get_float(key)}};
    return eng::Value::Map{{"type", "string"}, {"value", p.get_string(key)}};
}

eng::Value prefs_get(const Request& r, Context& ctx) {
    const std::string key = r.text("key");
    eng::Prefs& p = ctx.engine().prefs();
    eng::Value::Map out{{"key", key}, {"exists", p.has_key(key)}};
    if (p.has_key(key)) {
        eng::Value typed = typed_value(p, key);
        for (auto& kv : typed.as_map()) out.push_back(kv);
    }
    return out;
}

// A write the store did not save is an error, not "ok": held in memory because the disk refuses it for
// now, or refused for good (too large, a rule of the file), in which case the store's log line says why.
void check_saved(const Context& ctx, const std::string& key, bool took) {
    const eng::Prefs& p = ctx.engine().prefs();
    const std::string what = key.empty() ? "the deletion of every key" : "\"" + key + "\"";
    if (!p.unsaved().empty())
        throw CommandError(what + " is kept for this run but not saved (" + p.unsaved() + "); the store keeps trying");
    if (took) return;
    std::string why;
    for (auto it = ctx.state.command_log.rbegin(); it != ctx.state.command_log.rend() && why.empty(); ++it)
        if (it->text.starts_with("prefs: ")) why = ": " + it->text;
    throw CommandError("the store did not take " + what + why);
}

eng::Value prefs_set(const Request& r, Context& ctx) {
    const std::string key = r.text("key");
    const std::string type = r.choice("type", {"int", "float", "string"});
    eng::Prefs& p = ctx.engine().prefs();
    bool took = false;
    if (type == "int") {
        const int v = static_cast<int>(r.whole("value", INT_MIN, INT_MAX));
        p.set_int(key, v);
        took = p.get_int(key, 1) == p.get_int(key, 2) && p.get_int(key) == v;
    } else if (type == "float") {
        const float v = static_cast<float>(r.number("value", -float_max, float_max));
        p.set_float(key, v);
        took = p.get_float(key, 1.5f) == p.get_float(key, 2.5f) && p.get_float(key) == v;
    } else {
        const std::string v = r.text("value", true);
        p.set_string(key, v);
        took = p.get_string(key, "a") == p.get_string(key, "b") && p.get_string(key) == v;
    }
    check_saved(ctx, key, took);
    return prefs_get(r, ctx);
}

eng::Value prefs_delete(const Request& r, Context& ctx) {
    if (r.has("key") == r.flag("all", false)) throw CommandError("prefs_delete takes \"key\" or \"all\": true");
    eng::Prefs& p = ctx.engine().prefs();
    const std::string key = r.has("key") ? r.text("key") : "";
    if (r.has("key")) p.delete_key(key);
    else p.delete_all();
    check_saved(ctx, key, key.empty() || !p.has_key(key));
    return true;
}

}  // namespace

void add_prefs_commands(CommandTable& table) {
    table.push_back({"prefs_get", {"key"}, prefs_get});
    table.push_back({"prefs_set", {"key", "type", "value"}, prefs_set});
    table.push_back({"prefs_delete", {"key", "all"}, prefs_delete});
}

}  // namespace app::driver
