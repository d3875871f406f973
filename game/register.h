#pragma once
// Registers every component kind of the game, subsystem by subsystem. Safe to call more than once.
namespace game {
void register_game_components();
}
