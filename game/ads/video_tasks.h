#pragma once
// The video-task panel: it only makes sure the saved counter "AdsCounter" exists and reads it.
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"

namespace game {

class VideoTasks : public eng::Component {
public:
    eng::Ref<eng::Object> watchVideoObj;
    eng::Ref<eng::Button> watchBtn;
    eng::Ref<eng::Text> rewardTxt;
    int counterValue = 0;
    int currentTask = 0;

    void WatchVideo() {}
    void on_first_active() override;

    static void describe(eng::TypeBuilder<VideoTasks>& t);
};

}  // namespace game
