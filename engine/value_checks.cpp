/*
 * Keeps one value check per component kind name, and offers helpers that word the usual range
 * failures.
 */
#include "engine/value_checks.h"

#include <cmath>
#include <map>
#include <sstream>

namespace eng {

namespace {
// The transparent comparison allows lookups by string_view without building a string.
std::map<std::string, ValueCheck, std::less<>>& checks() {
    static std::map<std::string, ValueCheck, std::less<>> all;
    return all;
}

// Streamed rather than passed to to_string, so 0.5 reads "0.5" and not "0.500000".
std::string number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

void add_value_check(std::string_view kind_name, ValueCheck check) {
    // A second check for the same kind replaces the first.
    checks().insert_or_assign(std::string(kind_name), std::move(check));
}

const ValueCheck* value_check(const ComponentType& type) {
    auto it = checks().find(type.name);
    return it == checks().end() ? nullptr : &it->second;
}

std::string check_finite_within(std::string_view field, float value, float limit) {
    // The limit itself passes: with a limit of 100, -100 is fine and 100.5 is not.
    if (std::isfinite(value) && std::fabs(value) <= limit) return {};
    return "field \"" + std::string(field) + "\": " + number(value) + " is not a finite number within ±" + number(limit);
}

// One bad coordinate fails the whole vector, and the message shows all three.
std::string check_finite_within(std::string_view field, Vec3 value, float limit) {
    for (float v : {value.x, value.y, value.z})
        if (!(std::isfinite(v) && std::fabs(v) <= limit))
            return "field \"" + std::string(field) + "\": [" + number(value.x) + ", " + number(value.y) + ", " +
                   number(value.z) + "] is not finite or goes beyond ±" + number(limit);
    return {};
}

}  // namespace eng
