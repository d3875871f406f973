#pragma once
// The loading screens between the menu and the level: the start-up screen (loding), the level loading
// screen (loding1), both timed bars, and the skip button's receiver (loding2).
#include <string>

#include "game/shared/scene_table.h"
#include "platform/engine/all.h"
#include "platform/engine/ui.h"

namespace game {

// The percentage of a fill amount as the screens show it: rounded to the nearest integer, ties to
// even, followed by "%".
std::string loading_percent(float fill);

// What the two timed loading screens share: the bar and its percentage, three timed steps of 0.17, and
// the background load of the next scene that fills the second half of the bar.
class LoadingBar : public eng::Component {
public:
    eng::Ref<eng::Image> slider;
    eng::Ref<eng::Text> progressText;

    // Starts the background-loading routine for a build position (for a button; not used by the code).
    void LoadLevel(int sceneIndex);

protected:
    struct Timing {
        float step_seconds;
        BuildScene next_scene;
        bool show_ad_before_load;  // the level screen asks for the interstitial before it starts loading
    };
    virtual Timing timing() const = 0;

    void show(float fill);
    eng::Routine steps();
    eng::Routine background_load(BuildScene scene);

    template <class T>
    static void describe_bar(eng::TypeBuilder<T>& t) {
        t.field("slider", static_cast<eng::Ref<eng::Image> T::*>(&LoadingBar::slider));
        t.field("progressText", static_cast<eng::Ref<eng::Text> T::*>(&LoadingBar::progressText));
        t.op("LoadLevel", static_cast<void (T::*)(int)>(&LoadingBar::LoadLevel));
    }
};

// The start-up loading screen: asks for an interstitial to be prepared, fills its bar in three steps of
// two seconds, then loads the main menu in the background and asks for the interstitial to be shown.
class loding : public LoadingBar {
public:
    void on_first_active() override;
    static void describe(eng::TypeBuilder<loding>& t);

protected:
    Timing timing() const override;
};

// The level loading screen "Loading 1": fills its bar in three steps of one second, asks for the
// interstitial to be shown and then loads the level scene in the background.
class loding1 : public LoadingBar {
public:
    void on_first_active() override;
    static void describe(eng::TypeBuilder<loding1>& t);

protected:
    Timing timing() const override;
};

// A skip button's receiver on a loading screen: skip() goes straight to the level loading screen.
class loding2 : public eng::Component {
public:
    void skip();
    static void describe(eng::TypeBuilder<loding2>& t);
};

}  // namespace game
