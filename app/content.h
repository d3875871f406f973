#pragma once
// The game's content in an engine: every component kind registered, the asset index and templates
// loaded, scenes read from the assets folder. The game session and the content checker both start here.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace app {

// Every component kind of the engine, the packages, the kits and the game. Safe to call more than once.
void register_all_components();

// Registers, loads what is sound and installs the scene source; returns one message per problem.
std::vector<std::string> install_content(eng::Engine& engine, const std::string& assets_dir);

std::string scenes_dir(const std::string& assets_dir);

// The asset folder a run uses: the one given (--assets); else the one installed with the game,
// <executable's folder>/../share/mission-shooter/assets; else the source tree's, for a game run from
// its build folder.
std::string assets_folder(const std::string& given);

}  // namespace app
