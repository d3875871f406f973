#pragma once
// A button that ends the application.
#include "platform/engine/all.h"

namespace game {

class QuitButton : public eng::Component {
public:
    void Quit();
    static void describe(eng::TypeBuilder<QuitButton>& t);
};

}  // namespace game
