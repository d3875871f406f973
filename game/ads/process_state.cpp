#include "game/ads/process_state.h"

#include <vector>

namespace game {

namespace {
struct Holder {
    void* holder;
    void (*reset)(void*);
};

// Built on first use: holders are static members, built before main in any order.
std::vector<Holder>& holders() {
    static std::vector<Holder> list;
    return list;
}
}  // namespace

void detail::add_process_local(void* holder, void (*reset)(void*)) { holders().push_back({holder, reset}); }

void reset_ads_process_state() {
    for (const Holder& h : holders()) h.reset(h.holder);
}

}  // namespace game
