#pragma once
// Registers the first-person player package's components so scene files can name them.
namespace fps {
void register_fps_components();
}
