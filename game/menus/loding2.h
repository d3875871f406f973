#pragma once
// A skip button's receiver on a loading screen: skip() goes straight to the level loading screen.
#include "platform/engine/all.h"

namespace game {

class loding2 : public eng::Component {
public:
    void skip();
    static void describe(eng::TypeBuilder<loding2>& t);
};

}  // namespace game
