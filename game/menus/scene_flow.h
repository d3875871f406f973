#pragma once
// Registers the loading screens of the scene flow.
namespace game {
void register_scene_flow_components();
}
