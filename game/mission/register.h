#pragma once
// Registers mission play's components so scene files, delayed calls and bindings can name them.
// Safe to call more than once.
namespace game {
void register_mission_components();
}
