#pragma once
// The older screen's lock pictures: lock i shows while "unlockNum" is below i.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"

namespace game {

class LockedLevels : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> locks;

    void on_first_active() override;
    static void describe(eng::TypeBuilder<LockedLevels>& t);
};

}  // namespace game
