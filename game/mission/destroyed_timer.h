#pragma once
// An object that removes itself a fixed time of game time after it first becomes active.
#include "platform/engine/all.h"

namespace game {

class destroyedTimer : public eng::Component {
public:
    float _timeToDestroy = 2.0f;

    void on_first_active() override;
    static void describe(eng::TypeBuilder<destroyedTimer>& t);
};

}  // namespace game
