#pragma once
// GameplayController.next: set when a level is won or continued, cleared when one starts; the main menu
// reads and clears it to open on level selection. Like any static it outlives a scene load.
namespace game {
inline bool open_level_selection = false;
}
