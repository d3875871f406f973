#include "game/register.h"

#include "game/mission/register.h"

namespace game {

void register_game_components() { register_mission_components(); }

}  // namespace game
