#pragma once
// game --check-content: checks the build settings and every asset, template and scene file without
// running the game, so content authors can validate their work (a navigation bake that no longer
// matches its scene among them). Prints one line per problem.
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// The texts of scene files to check in place of what the files hold (or besides them, for a file
// outside the scenes folder), by the file's path.
using SceneTexts = std::map<std::string, std::string>;

// Every problem found under assets_dir, one message each. A scene given in instead is checked as if
// its file held that text, all but its navigation bake (made afresh from the new text when saved).
std::vector<std::string> find_content_problems(const std::string& assets_dir, const SceneTexts& instead = {});

// Prints the problems and a summary line; returns the process exit code (0 when all is well).
int check_content(const std::string& assets_dir, std::ostream& out);

// game --bake-navigation: builds the navigation meshes of every scene under assets_dir and writes them
// beside it (<scene>.nav); prints each bake, each problem and a summary line; returns the exit code.
int bake_navigation(const std::string& assets_dir, std::ostream& out);

}  // namespace app
