/*
 * Registers the audio source component type with the engine.
 */
#include "platform/engine/audio.h"

namespace eng {

void register_audio_components() { register_type<AudioSource>(); }

}  // namespace eng
