// Clocks: read every clock and the time scale, and move the real-time clock alone (as when the device
// spends time outside the frame loop).
#include "app/driver/context.h"

namespace app::driver {

namespace {

eng::Value clocks(const Request&, Context& ctx) {
    const eng::Clock& c = ctx.engine().clock();
    return eng::Value::Map{{"frame", static_cast<std::int64_t>(c.frame)},
                           {"time", c.time},
                           {"unscaled_time", c.unscaled_time},
                           {"real_time", c.real_time},
                           {"time_scale", c.time_scale},
                           {"delta", c.delta},
                           {"unscaled_delta", c.unscaled_delta},
                           {"fixed_step", c.fixed_step}};
}

eng::Value advance_real(const Request& r, Context& ctx) {
    ctx.engine().advance_real_clock(r.number("seconds", 0, 1e6));
    return eng::Value::Map{{"real_time", ctx.engine().real_time()}};
}

}  // namespace

void add_clock_commands(CommandTable& table) {
    table.push_back({"clocks", {}, clocks});
    table.push_back({"advance_real", {"seconds"}, advance_real});
}

}  // namespace app::driver
