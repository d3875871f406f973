#pragma once
// Registers the combat components (enemies, hit routers, weapon loadout, weapon pickups) so scene
// files can name them. Safe to call more than once.
namespace game {
void register_combat_components();
}
