#pragma once
// How the level now being played stands. Stored as a 32-bit integer; scene files name the values.
#include <array>
#include <cstdint>

#include "platform/engine/field_codec.h"

namespace game {

enum class GameState : std::int32_t { Gameplay = 0, Paused = 1, Failed = 2, Completed = 3 };

constexpr auto enum_names(GameState) {
    return std::array{eng::EnumName{"Gameplay", 0}, eng::EnumName{"Paused", 1}, eng::EnumName{"Failed", 2},
                      eng::EnumName{"Completed", 3}};
}

}  // namespace game
