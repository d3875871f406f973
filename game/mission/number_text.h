#pragma once
// Numbers as the level's read-outs show them (log lines use eng::shortest_text).
#include <string>

namespace game {

// One decimal, halves rounded away from zero ("0.0": 3 shows as "3.0", 5.24 as "5.2").
std::string one_decimal(float value);

}  // namespace game
