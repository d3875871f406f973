#pragma once
// Physics layers 0 to 31 (an object's layer, Object::layer()) and their names. Queries take a mask with
// one bit per layer. The name table is a setting of the whole game, set up at start-up on the main
// thread; it starts with 0 "Default" and 13 "NPCs" (the layer of the enemies' hit colliders).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

inline constexpr int layer_count = 32;
inline constexpr std::uint32_t all_layers = 0xFFFFFFFFu;

// The mask bit of one layer; 0 for a number outside 0..31.
constexpr std::uint32_t layer_bit(int layer) {
    return layer >= 0 && layer < layer_count ? (1u << static_cast<unsigned>(layer)) : 0u;
}

// The name of a layer; empty for an unnamed layer or a number outside 0..31.
const std::string& layer_name(int layer);
// Names a layer (an empty name unnames it). A number outside 0..31 is logged and ignored.
void set_layer_name(int layer, std::string name);
// The lowest layer with this name, or -1 when no layer has it.
int layer_from_name(std::string_view name);
// The mask of the named layers; unknown names are logged and add nothing.
std::uint32_t layer_mask(std::initializer_list<std::string_view> names);
// Puts the name table back to how it starts.
void reset_layer_names();

}  // namespace eng
