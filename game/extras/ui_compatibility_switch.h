#pragma once
// Sets the touch package's user-interface compatibility when the scene starts, and on demand.
#include "platform/engine/all.h"

namespace game {

class UICompatibilitySwitch : public eng::Component {
public:
    bool compatible = true;

    void SetCompatibility(bool on);

    void on_created() override;
    static void describe(eng::TypeBuilder<UICompatibilitySwitch>& t);
};

}  // namespace game
