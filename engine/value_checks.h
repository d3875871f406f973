#pragma once
// Checks of a component's values once they are read from a file, for what a field's type cannot say
// (a collider's size must be finite and within range). Each engine service adds checks for its kinds
// when it registers them; the content checker and the loader run them and refuse what fails.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/math.h"

namespace eng {

// How far from the origin positions, sizes and scales may reach, in units: far beyond any level, and
// small enough that sums and products of a few of them stay finite in floats.
inline constexpr float max_world_extent = 1e5f;

// "" when the values are fine, else what is wrong ("field \"size\": ...").
using ValueCheck = std::function<std::string(const Component&)>;

void add_value_check(std::string_view kind_name, ValueCheck check);
// The check of the kind, or null.
const ValueCheck* value_check(const ComponentType& type);

// Helpers for checks: "" or a message naming the field.
std::string check_finite_within(std::string_view field, float value, float limit);
std::string check_finite_within(std::string_view field, Vec3 value, float limit);

}  // namespace eng
