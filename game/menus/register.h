#pragma once
// Registers the component kinds of the menus: main menu, level selection, player selection, gun store,
// settings and sound, and the older screens.
namespace game {
void register_menus_components();
}
