/*
 * Keeps one process-wide table of layer names and turns names into layer numbers and bit masks.
 * Lookups and changes share that table without a lock, and reset_layer_names puts the starting
 * names back. Bad input yields an empty name, -1 or a missing mask bit, with a warning only from
 * the setter and the mask builder.
 */
#include <array>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/physics_layers.h"

namespace eng {

namespace {

std::array<std::string, layer_count> initial_names() {
    std::array<std::string, layer_count> names;
    names[0] = "Default";
    names[13] = "NPCs";
    return names;
}

std::array<std::string, layer_count>& names() {
    static std::array<std::string, layer_count> table = initial_names();
    return table;
}

void warn(const std::string& reason) {
    if (Engine* e = Engine::current()) e->log().warn("physics", "", reason);
}

}  // namespace

const std::string& layer_name(int layer) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return layer_bit(layer) ? names()[static_cast<std::size_t>(layer)] : none;
}

void set_layer_name(int layer, std::string name) {
    if (!layer_bit(layer)) {
        warn("layer " + std::to_string(layer) + " is outside 0..31; name \"" + name + "\" ignored");
        return;
    }
    names()[static_cast<std::size_t>(layer)] = std::move(name);
}

int layer_from_name(std::string_view name) {
    if (name.empty()) return -1;
    // If two layers share a name, the lowest number wins.
    for (int i = 0; i < layer_count; ++i)
        if (names()[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::uint32_t layer_mask(std::initializer_list<std::string_view> layer_names) {
    std::uint32_t mask = 0;
    for (auto n : layer_names) {
        int layer = layer_from_name(n);
        if (layer < 0) warn("no layer is named \"" + std::string(n) + "\"; left out of the mask");
        else mask |= layer_bit(layer);
    }
    return mask;
}

void reset_layer_names() { names() = initial_names(); }

}  // namespace eng
