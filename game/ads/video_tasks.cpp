/*
 * Loads the saved ad count into counterValue when the panel first becomes active; nothing here
 * refreshes that copy afterwards.
 */
#include "game/ads/video_tasks.h"

#include "platform/engine/engine.h"

namespace game {

void VideoTasks::describe(eng::TypeBuilder<VideoTasks>& t) {
    t.name("VideoTasks");
    t.field("watchVideoObj", &VideoTasks::watchVideoObj);
    t.field("watchBtn", &VideoTasks::watchBtn);
    t.field("rewardTxt", &VideoTasks::rewardTxt);
    t.field("counterValue", &VideoTasks::counterValue);
    t.field("currentTask", &VideoTasks::currentTask);
    t.op("WatchVideo", &VideoTasks::WatchVideo);
}

void VideoTasks::on_first_active() {
    eng::Prefs& prefs = engine().prefs();
    // The 0 is written only when the key is absent, so an existing count survives.
    if (!prefs.has_key("AdsCounter")) prefs.set_int("AdsCounter", 0);
    counterValue = prefs.get_int("AdsCounter");
}

}  // namespace game
