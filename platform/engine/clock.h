#pragma once
// The engine's clocks. The game clock runs at the time scale (0 stops it); the unscaled and real-time
// clocks do not. In headless runs every clock is virtual and moves only when the runner advances it.
namespace eng {

struct Clock {
    float delta = 0;            // scaled seconds of this frame; the fixed step inside physics steps
    float unscaled_delta = 0;   // real seconds of this frame
    double time = 0;            // scaled seconds since start
    double unscaled_time = 0;   // real seconds since start, advanced with frames
    double real_time = 0;       // real-time clock: seconds since start, also advanced on its own
    float time_scale = 1;
    float fixed_step = 0.02f;
    unsigned long long frame = 0;
    bool in_physics_step = false;
};

}  // namespace eng
