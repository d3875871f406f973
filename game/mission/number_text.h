#pragma once
// Numbers as the level's read-outs and log lines show them.
#include <string>

namespace game {

// One decimal, halves rounded away from zero ("0.0": 3 shows as "3.0", 5.24 as "5.2").
std::string one_decimal(float value);
// The shortest text that reads back as the same float ("0.5", "0.009").
std::string shortest(float value);

}  // namespace game
