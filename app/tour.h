#pragma once
// The tour: a picture of every screen a player meets, to look the game over in one folder. Each main
// menu panel and pop-up, the store (with its notices), player selection, the cut scene's moments,
// "Loading 1", the controls overlay, each level's start and a fight in it, the sniper's scope, pause,
// win, failed and the full-screen advertisement. It plays in the window on a fixed frame time, pressing
// the screens' buttons as a finger would and letting the autoplayer fight, and saves DIR/NN-name.png for
// each screen and DIR/tour.json, which lists every picture with the labelled buttons it shows.
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/session.h"
#include "front/frontend.h"

namespace app {

struct TourButton {
    std::string label;
    float x = 0, y = 0, width = 0, height = 0;  // window pixels, origin top left
};

struct TourShot {
    std::string name;  // "menu", "level_3_scope", ...
    std::string file;  // the picture's path
    std::vector<TourButton> buttons;  // the buttons a finger could press there, with their labels
};

// Plays the tour in window on session (started on its first scene, the autoplayer attached) and saves
// into dir, made when missing. Returns the shots in order, or nothing with error naming the screen that
// could not be reached or the file that could not be written.
std::optional<std::vector<TourShot>> play_tour(front::Frontend& window, Session& session, const std::string& dir,
                                               std::string& error);

// --tour DIR: opens the window, starts the game on a fresh store and plays the tour. The exit code.
int run_tour(const Options& options);

}  // namespace app
