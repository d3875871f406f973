#pragma once
// The ad state that lives as long as the process: the six adapters and the waterfall's order. A new
// run in the same process (the next test, a restarted headless session) starts from nothing with this.
namespace game {
void reset_ads_process_state();
}
