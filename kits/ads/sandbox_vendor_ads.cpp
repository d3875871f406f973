/*
 * Keeps one ready flag per placement and reports how each show ended. fetch clears the flag and
 * asks the core for a fill, is_ready reads it, and show takes it. Fills arrive on the kit thread,
 * so the mutex guards the flags and the generation counter; it is released before each call to
 * fetch, which locks it again.
 */
#include "kits/ads/sandbox_vendor_ads.h"

namespace kits {

SandboxVendorAds::SandboxVendorAds(std::shared_ptr<SandboxCore> core) : core_(std::move(core)) {
    for (const char* p : {"", "rewardedVideo", "banner"}) fetch(p);
}

void SandboxVendorAds::fetch(const std::string& placement) {
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        ready_[placement] = false;
        generation = generation_;
    }
    core_->answer_load(
        SandboxNetwork::VendorAds,
        [this, placement, generation] {
            std::lock_guard lock(mutex_);
            // A fill from before a refetch is stale: one asked for at generation 0 that arrives
            // when generation_ is 1 is ignored.
            if (generation == generation_) ready_[placement] = true;
        },
        nullptr);
}

void SandboxVendorAds::refetch() {
    std::vector<std::string> placements;
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        for (auto& [p, ready] : ready_) placements.push_back(p);
    }
    for (auto& p : placements) fetch(p);
}

bool SandboxVendorAds::is_ready(std::string_view placement) {
    core_->record("vendor.is_ready(" + std::string(placement) + ")");
    {
        std::lock_guard lock(mutex_);
        if (auto it = ready_.find(placement); it != ready_.end()) return it->second;
    }
    fetch(std::string(placement));  // a placement first asked about starts fetching now
    return false;
}

void SandboxVendorAds::report(std::function<void(ShowResult)> on_result, ShowResult result) {
    // Goes through the worker even with no delay, so the game's handler runs on the kit thread and
    // not inside show.
    if (on_result) core_->later(0, [on_result = std::move(on_result), result] { on_result(result); });
}

void SandboxVendorAds::show(std::string_view placement, std::function<void(ShowResult)> on_result) {
    core_->record("vendor.show(" + std::string(placement) + ")");
    const std::string name(placement);
    bool was_ready = false;
    {
        std::lock_guard lock(mutex_);
        if (auto it = ready_.find(name); it != ready_.end()) was_ready = std::exchange(it->second, false);
    }
    const SandboxBehaviour b = core_->behaviour(SandboxNetwork::VendorAds);
    if (!was_ready || b.rewarded == ShowResult::Failed) {
        report(std::move(on_result), ShowResult::Failed);
        return;
    }
    // Fetching starts with the show, not its end: with a fill after 1 second and an advertisement
    // of 3, the placement is ready again before it closes.
    fetch(name);
    const bool up = core_->show_ad(SandboxNetwork::VendorAds, [this, on_result, b](bool watched_to_end) {
        report(on_result, watched_to_end ? b.rewarded : ShowResult::Skipped);
    });
    if (!up) report(std::move(on_result), ShowResult::Failed);
}

}  // namespace kits
