#pragma once
// The shipped scenes carry no autoplayer: in the window a person plays. Runs that ask for one (the
// whole game played through its buttons, the headless demo of a scene, driven sessions, tests and
// benchmarks) have the package's autoplay controller added to the player of every scene they load,
// built with the scene as if the scene carried it.
#include <cstdint>

#include "app/options.h"
#include "platform/engine/engine.h"

namespace app {

// --autoplay, and every headless run: the demo of a scene and driven sessions.
bool wants_autoplayer(const Options& options);

// From now on every scene the engine's scene source builds gets an autoplay controller on each object
// with the player's input component that has none. Call after the content is installed; calling it
// again changes nothing. Each scene's controllers get their own seed, drawn from seed and the number of
// scenes built before, so the run's seed replays the run and a replayed level is another fight.
void attach_autoplayer(eng::Engine& engine, std::uint32_t seed = 1);

}  // namespace app
