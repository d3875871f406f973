/*
 * Logs the word "Quit" and then asks the device to end the application.
 */
#include "game/extras/quit_button.h"

namespace game {

void QuitButton::describe(eng::TypeBuilder<QuitButton>& t) {
    t.name("QuitButton");
    t.op("Quit", &QuitButton::Quit);
}

void QuitButton::Quit() {
    engine().log().info("Quit");
    engine().device().quit();
}

}  // namespace game
