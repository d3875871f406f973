#pragma once
// Registers the presentation extras and the scene markers so scene files and bindings can name them.
// Safe to call more than once.
namespace game {
void register_extras_components();
}
