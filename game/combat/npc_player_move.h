#pragma once
// A scripted character that runs through the navigation mesh to its goal. At a stop volume (tagged
// "stopeAgent") it halts, the door (the object tagged "doorOpen") opens, the screen fades, and two
// seconds later the scene hands over to the helicopter departure: the second figure replaces the
// runner, the helicopter camera replaces the start camera and the helicopter takes off.
#include "platform/engine/all.h"
#include "platform/engine/animation.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics.h"

namespace game {

class NPCPlayerMove : public eng::Component {
public:
    // Seconds between the stop and the hand-over.
    static constexpr float fade_seconds = 2.0f;

    eng::Ref<eng::Object> target;
    eng::Ref<eng::NavAgent> agent;
    eng::Ref<eng::Object> player1;
    eng::Ref<eng::Object> player2;
    eng::Ref<eng::Object> helicopter;
    eng::Ref<eng::Object> helicopterCamera;
    eng::Ref<eng::Object> fadeImage;
    eng::Ref<eng::Object> startCamera;

    eng::Routine faidImageDelay();

    void on_first_active() override;
    void on_frame() override;
    void on_trigger_enter(eng::Collider& other) override;
    static void describe(eng::TypeBuilder<NPCPlayerMove>& t);

private:
    // The animator of a referenced object, or nullptr with a log line (once per field) for a missing one.
    eng::Animator* animator_of(const eng::Ref<eng::Object>& holder, const char* field);
    void show(const eng::Ref<eng::Object>& o, bool shown, const char* field);
    void warn_missing(const char* field, const char* what) { warn_once(std::string(field) + " " + what); }

    // The goal's position when it was last made the destination: a goal that stands still is not
    // routed again every frame.
    eng::Vec3 routed_to_;
    bool routed_ = false;
};

}  // namespace game
