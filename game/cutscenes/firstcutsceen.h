#pragma once
// The intro slideshow: three full-screen pictures on fixed timers (6 s, 7 s, then the last stays), and
// a skip button that goes to the level loading screen.
#include "platform/engine/all.h"

namespace game {

class firstcutsceen : public eng::Component {
public:
    eng::Ref<eng::Object> Image1;
    eng::Ref<eng::Object> Image2;
    eng::Ref<eng::Object> Image3;

    void skip();

    void on_first_active() override;
    static void describe(eng::TypeBuilder<firstcutsceen>& t);

private:
    eng::Routine slides();
};

}  // namespace game
