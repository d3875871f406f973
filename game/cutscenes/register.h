#pragma once
// Registers the cut scene's components.
namespace game {
void register_cutscene_components();
}
