/*
 * Turns the settings file, and any overrides laid over it, into one checked BuildSettings. A
 * single table ties each string setting to its member and the form its value must have, so
 * reading, overriding, describing and listing the keys walk the same rows; the scene list is
 * handled beside it under its own key. Checks run in layers: the form of each value, then the
 * scene names, then the rule that spans several values. A failure yields one message for the first
 * problem met, and no half-filled settings reach the caller.
 */
#include "app/build_settings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/engine/json.h"

namespace app {

namespace {

// The shapes a value can be required to have; form_problem holds the rule and the message for
// each. A new entry needs a case there, or its values pass unchecked through the final return.
enum class Form { Text, Host, HttpsAddress, Server, Placement, HexKey, JavaName };

// One string setting. The pointer to member lets a loop read or write the field of whichever
// BuildSettings it holds, and secret keeps the value out of messages and of describe.
struct Key {
    const char* name;
    std::string BuildSettings::*member;
    Form form;
    bool secret;
};

// The order of the rows matters: read_build_settings uses a row's index for its record of given
// keys and reports the first bad row, and describe and setting_keys list the rows in this order. A
// setting added here is required in the file from then on.
const Key keys[] = {
    {"product_name", &BuildSettings::product_name, Form::Text, false},
    {"application_id", &BuildSettings::application_id, Form::JavaName, false},
    {"store_host", &BuildSettings::store_host, Form::Host, false},
    {"publisher_id", &BuildSettings::publisher_id, Form::Text, false},
    {"privacy_link", &BuildSettings::privacy_link, Form::HttpsAddress, false},
    {"cross_promotion_server", &BuildSettings::cross_promotion_server, Form::Server, false},
    {"facebook_banner_placement", &BuildSettings::facebook_banner_placement, Form::Placement, false},
    {"facebook_banner_medium_placement", &BuildSettings::facebook_banner_medium_placement, Form::Placement, false},
    {"facebook_interstitial_placement", &BuildSettings::facebook_interstitial_placement, Form::Placement, false},
    {"ironsource_app_key", &BuildSettings::ironsource_app_key, Form::HexKey, true},
    {"custom_ads_bridge_class", &BuildSettings::custom_ads_bridge_class, Form::JavaName, false},
    {"activity_class", &BuildSettings::activity_class, Form::JavaName, false},
};
// Kept out of the table because its value is a list, not a string; each function that goes by key
// name treats it separately.
constexpr const char* scenes_key = "scenes";

// Returns a pointer into the table itself, so a caller can subtract keys from it to get the row's
// index. Null means an unknown name, and that includes "scenes".
const Key* find_key(std::string_view name) {
    for (const Key& k : keys)
        if (name == k.name) return &k;
    return nullptr;
}

// True for an empty string too, so callers settle the length themselves.
bool all_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_host(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':';
    });
}

// host[:port] of a server address: a name or IPv4 address, or an IPv6 address in brackets
// ("[::1]:8080"); the port, when given, from 1 to 65535.
bool is_server_host(std::string_view s) {
    // has_port is kept apart from port so that "host:" with nothing after the colon is refused,
    // while plain "host" is accepted.
    std::string_view host = s, port;
    bool has_port = false;
    if (s.starts_with('[')) {
        const auto close = s.find(']');
        if (close == std::string_view::npos) return false;
        // For "[::1]:8080" the bracket closes at 4, so host is the 3 characters "::1", after is
        // ":8080" and port becomes "8080".
        host = s.substr(1, close - 1);
        // At least one colon is required, so "[1234]" is refused; the grouping of the address is
        // not parsed.
        if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos ||
            host.find(':') == std::string_view::npos)
            return false;
        const std::string_view after = s.substr(close + 1);
        if (!after.empty() && after.front() != ':') return false;
        has_port = !after.empty();
        if (has_port) port = after.substr(1);
    } else {
        // Splits at the first colon. An IPv6 address without brackets fails either way: "::1"
        // leaves an empty host, and "fe80::1" leaves the port ":1", which is not all digits.
        const auto colon = s.find(':');
        host = s.substr(0, colon);
        has_port = colon != std::string_view::npos;
        if (has_port) port = s.substr(colon + 1);
        if (host.empty() || host.front() == '-' || host.front() == '.' ||
            !std::all_of(host.begin(), host.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
            }))
            return false;
    }
    if (!has_port) return true;
    // The length limit comes before the conversion: five digits are at most 99999, so std::stoi
    // can neither overflow nor throw.
    if (port.empty() || port.size() > 5 || !all_digits(port)) return false;
    const int number = std::stoi(std::string(port));
    return number >= 1 && number <= 65535;
}

// Walks the name once, with at_start true wherever a new part must begin. "com.studio.Bridge"
// passes; "com..x" fails at the second dot and "com.2d" at the digit, since a part may hold digits
// but not start with one.
bool is_java_name(std::string_view s) {
    if (s.empty() || s.find('.') == std::string_view::npos) return false;
    bool at_start = true;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (c == '.') {
            if (at_start) return false;
            at_start = true;
        } else if (std::isalpha(u) || c == '_' || c == '$' || (!at_start && std::isdigit(u))) {
            at_start = false;
        } else {
            return false;
        }
    }
    // A trailing dot, as in "com.studio.", leaves a part begun but empty.
    return !at_start;
}

bool is_placement(std::string_view s) {
    // 15 digits, the underscore at index 15 and 15 more digits make 31. The size test must stay
    // first, as it keeps s[15] and the second substr within the string.
    return s.size() == 31 && s[15] == '_' && all_digits(s.substr(0, 15)) && all_digits(s.substr(16));
}

// What the value must look like, or "" when it does.
std::string form_problem(Form form, std::string_view v) {
    switch (form) {
        case Form::Text: return v.empty() ? "must not be empty" : "";
        case Form::Host: return is_host(v) ? "" : "must be a host name without scheme or path, such as play.google.com";
        case Form::HttpsAddress: return v.starts_with("https://") && v.size() > 8 ? "" : "must be an https:// address";
        case Form::Server: {
            if (v.empty()) return "";  // no server: the promotions ask for nothing
            // An address with neither scheme becomes an empty rest, which is_server_host refuses,
            // so it ends in the same message as a bad host. A path is refused as well, because a
            // slash fits neither a host nor a port.
            std::string_view rest = v.starts_with("https://")  ? v.substr(8)
                                    : v.starts_with("http://") ? v.substr(7)
                                                               : "";
            return is_server_host(rest) ? ""
                                        : "must be http:// or https:// and a host[:port] (an IPv6 address in brackets, a "
                                          "port from 1 to 65535), without a path";
        }
        case Form::Placement: return is_placement(v) ? "" : "must be two 15-digit numbers joined by an underscore";
        case Form::HexKey:
            return v.size() == 8 && v.find_first_not_of("0123456789abcdef") == std::string_view::npos
                       ? ""
                       : "must be 8 lowercase hexadecimal characters";
        case Form::JavaName: return is_java_name(v) ? "" : "must be a dotted name such as com.studio.Bridge";
    }
    return "";
}

// The value as a message may show it: control characters as \xHH, so they cannot steer the terminal.
std::string shown_value(std::string_view value) {
    std::string out;
    // Read as unsigned so that bytes from 0x80 up, such as those of UTF-8 letters, are copied as
    // they are and the table index below stays within 0 to 15. A newline, 0x0a, comes out as \x0a.
    for (unsigned char c : value) {
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            out += {'\\', 'x', hex[c >> 4], hex[c & 15]};
        }
    }
    return out;
}

// Returns "" for a good value, otherwise a message that begins with the quoted key; the callers
// put the file's path or "setting override" in front.
std::string value_problem(const Key& k, const std::string& value) {
    // No setting holds control characters: they would reach the log, the window title and the store.
    const bool control = std::any_of(value.begin(), value.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    // The control test goes first because some forms would let such a value through: Text asks
    // only that it is not empty.
    std::string problem = control ? "must not hold control characters" : form_problem(k.form, value);
    if (problem.empty()) return "";
    // For a secret the message names the key and the expected form but leaves the value out.
    std::string shown = k.secret ? "" : " (it is \"" + shown_value(value) + "\")";
    return "\"" + std::string(k.name) + "\" " + problem + shown;
}

// A scene name becomes a file name, so a slash or a leading dot is refused. The empty test must
// precede n.front(), which needs at least one character.
std::string scenes_problem(const std::vector<std::string>& scenes) {
    if (scenes.empty()) return "\"scenes\" must be a non-empty list of scene names";
    for (auto& n : scenes)
        if (n.empty() || n.find('/') != std::string::npos || n.front() == '.')
            return "\"scenes\": \"" + n + "\" is not a scene file name";
    return "";
}

// Rules across values, checked once every value is in.
std::string whole_problem(const BuildSettings& s) {
    // The first 15 characters are the application number. Comparing two placements with the third
    // covers all three, and substr simply returns less when a string is shorter.
    auto app_of = [](const std::string& placement) { return placement.substr(0, 15); };
    if (app_of(s.facebook_banner_placement) != app_of(s.facebook_interstitial_placement) ||
        app_of(s.facebook_banner_medium_placement) != app_of(s.facebook_interstitial_placement))
        return "the three facebook placements must start with the same application number";
    return "";
}

// Nothing is trimmed or dropped: "a,,b" gives "a", "" and "b", and empty text gives one empty
// name. scenes_problem then refuses the empty names, so a stray comma is reported instead of being
// ignored.
std::vector<std::string> split_list(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        auto comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

}  // namespace

// Stops at the first problem; error then begins with the path. On success error is left as it was.
std::optional<BuildSettings> read_build_settings(const std::string& path, std::string& error) {
    std::string why;
    auto text = eng::read_text_file(path, why);
    // why is shared by the reading and the parsing, and whether text is set tells which of them
    // failed when the message is put together.
    auto doc = text ? eng::parse_json(*text, why) : std::nullopt;
    if (!doc) {
        error = path + ": " + (text ? "not valid JSON: " : "") + why;
        return std::nullopt;
    }
    if (!doc->is_map()) {
        error = path + ": expected a JSON object of settings";
        return std::nullopt;
    }
    BuildSettings s;
    // Records which keys the file named. The values cannot tell: product_name has a default, and
    // an empty cross_promotion_server is valid but must still be written down.
    std::vector<bool> given(std::size(keys), false);
    for (auto& [name, v] : doc->as_map()) {
        if (name == scenes_key) {
            // An empty list passes here and is refused later by scenes_problem, as is a file
            // without the key.
            bool strings = v.is_array() && std::all_of(v.as_array().begin(), v.as_array().end(),
                                                       [](const eng::Value& x) { return x.is_string(); });
            if (!strings) {
                error = path + ": \"scenes\" must be a list of scene names";
                return std::nullopt;
            }
            for (auto& x : v.as_array()) s.scenes.push_back(x.as_string());
            continue;
        }
        const Key* k = find_key(name);
        if (!k) {
            error = path + ": unknown setting \"" + name + "\"";
            return std::nullopt;
        }
        if (!v.is_string()) {
            error = path + ": \"" + name + "\" must be a string";
            return std::nullopt;
        }
        s.*(k->member) = v.as_string();
        given[static_cast<std::size_t>(k - keys)] = true;
    }
    // Values are checked only after the whole file is read, so the problem reported follows the
    // table's order, not the file's.
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        std::string problem =
            given[i] ? value_problem(keys[i], s.*(keys[i].member)) : "\"" + std::string(keys[i].name) + "\" is missing";
        if (!problem.empty()) {
            error = path + ": " + problem;
            return std::nullopt;
        }
    }
    // Both messages are computed before the loop starts, and the scene list's is reported first.
    // The placements have passed their form check by now, so their first 15 characters are digits.
    for (const std::string& problem : {scenes_problem(s.scenes), whole_problem(s)})
        if (!problem.empty()) {
            error = path + ": " + problem;
            return std::nullopt;
        }
    return s;
}

// Works on a copy that replaces settings only after every check has passed; this is what makes the
// overrides all or none. Pairs are applied in order, so a later pair for the same key wins, though
// an earlier bad one still fails the call.
bool apply_overrides(BuildSettings& settings, const SettingOverrides& overrides, std::string& error) {
    BuildSettings s = settings;
    for (auto& [name, value] : overrides) {
        std::string problem;
        if (name == scenes_key) {
            s.scenes = split_list(value);
            problem = scenes_problem(s.scenes);
        } else if (const Key* k = find_key(name)) {
            s.*(k->member) = value;
            problem = value_problem(*k, value);
        } else {
            problem = "unknown setting \"" + name + "\"";
        }
        if (!problem.empty()) {
            error = "setting override: " + problem;
            return false;
        }
    }
    // Checked after the loop so that overrides can move all three placements to another
    // application number; after the first of them alone the rule would not hold.
    if (std::string problem = whole_problem(s); !problem.empty()) {
        error = "setting override: " + problem;
        return false;
    }
    settings = std::move(s);
    return true;
}

// SHOOTER_SETTING_STORE_HOST=example.test becomes the pair store_host, example.test. The split is
// at the first '=', so a value may hold more of them. Names are not checked here: a mistyped one
// is passed on, and apply_overrides refuses it.
SettingOverrides overrides_from_environment(const char* const* environment) {
    constexpr std::string_view prefix = "SHOOTER_SETTING_";
    SettingOverrides out;
    for (const char* const* e = environment; e && *e; ++e) {
        std::string_view entry = *e;
        auto eq = entry.find('=');
        if (!entry.starts_with(prefix) || eq == std::string_view::npos) continue;
        std::string key(entry.substr(prefix.size(), eq - prefix.size()));
        // The table's keys are in lower case. The cast matters because std::tolower is undefined
        // for negative values other than EOF.
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.emplace_back(std::move(key), std::string(entry.substr(eq + 1)));
    }
    return out;
}

std::string describe(const BuildSettings& s) {
    std::string out = std::string(scenes_key) + " =";
    for (auto& n : s.scenes) out += " \"" + n + "\"";
    for (const Key& k : keys) {
        const std::string& v = s.*(k.member);
        // A secret shows only whether it is set; the other values are printed as they are.
        out += "\n" + std::string(k.name) + " = " + (k.secret ? (v.empty() ? "(not set)" : "(set, hidden)") : v);
    }
    return out;
}

std::vector<std::string> setting_keys() {
    std::vector<std::string> out{scenes_key};
    for (const Key& k : keys) out.emplace_back(k.name);
    return out;
}

// Carries over only these six values. The scene list, ad placements, application key and Java
// class names are not passed on through this service.
std::unique_ptr<kits::GameSettings> game_settings(const BuildSettings& settings) {
    auto g = std::make_unique<kits::GameSettings>();
    g->store_host = settings.store_host;
    g->publisher_id = settings.publisher_id;
    g->privacy_link = settings.privacy_link;
    g->product_name = settings.product_name;
    g->application_id = settings.application_id;
    g->cross_promotion_server = settings.cross_promotion_server;
    return g;
}

}  // namespace app
