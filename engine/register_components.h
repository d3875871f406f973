#pragma once
// Registers every component kind the engine itself provides (colliders, agents, animators, audio,
// widgets, looks), so scene files can name them, and the engine's asset kinds. Safe to call more than once.
namespace eng {
void register_engine_components();
}
