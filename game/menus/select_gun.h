#pragma once
// The older gun selector: marks gun 1, 2 or 3 as chosen (flags nothing reads).
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"

namespace game {

class SelectGun : public eng::Component {
public:
    void SelectGunButton(int any);
    static void describe(eng::TypeBuilder<SelectGun>& t);
};

}  // namespace game
