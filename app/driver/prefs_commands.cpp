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

eng::Value prefs_set(const Request& r, Context& ctx) {
    const std::string key = r.text("key");
    const std::string type = r.choice("type", {"int", "float", "string"});
    eng::Prefs& p = ctx.engine().prefs();
    if (type == "int") p.set_int(key, static_cast<int>(r.whole("value", INT_MIN, INT_MAX)));
    else if (type == "float") p.set_float(key, static_cast<float>(r.number("value", -float_max, float_max)));
    else p.set_string(key, r.text("value", true));
    return prefs_get(r, ctx);
}

eng::Value prefs_delete(const Request& r, Context& ctx) {
    if (r.has("key") == r.flag("all", false)) throw CommandError("prefs_delete takes \"key\" or \"all\": true");
    eng::Prefs& p = ctx.engine().prefs();
    if (r.has("key")) p.delete_key(r.text("key"));
    else p.delete_all();
    return true;
}

}  // namespace

void add_prefs_commands(CommandTable& table) {
    table.push_back({"prefs_get", {"key"}, prefs_get});
    table.push_back({"prefs_set", {"key", "type", "value"}, prefs_set});
    table.push_back({"prefs_delete", {"key", "all"}, prefs_delete});
}

}  // namespace app::driver
