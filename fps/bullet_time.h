#pragma once
// Bullet time: while requested, eases the time scale towards its own speed; once the request is cleared,
// back to 1. It leaves the time scale alone while it is 0 (the pause screen owns that) and once it is
// back at 1, so it never fights whoever else sets the time scale.
#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"

namespace fps {

class BulletTime : public eng::Component {
public:
    float speed = 0.3f;       // the time scale of bullet time
    float ease_rate = 2.0f;   // time-scale change per real second

    void set_requested(bool on);
    bool requested() const { return requested_; }

    void on_frame() override;
    static void describe(eng::TypeBuilder<BulletTime>& t);

private:
    bool requested_ = false;
    bool easing_ = false;  // the time scale is ours until it is back at 1
};

}  // namespace fps
