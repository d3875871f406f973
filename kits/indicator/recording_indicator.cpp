/*
 * Keeps a list of live targets, one entry per object, beside a bounded log of registrations.
 * Adding and removing first drop entries whose object has been destroyed, while the const readers
 * leave the list as it is.
 */
#include "kits/indicator/recording_indicator.h"

#include <algorithm>

namespace kits {

void RecordingIndicator::drop_destroyed() {
    std::erase_if(targets_, [](const Target& t) { return !t.object; });
}

void RecordingIndicator::add_target(eng::Object& target, int kind) {
    drop_destroyed();
    record({true, target.path(), kind});
    // An object already listed keeps its place and only changes kind, though the call is still
    // recorded as an add.
    for (Target& t : targets_)
        if (t.object.get() == &target) {
            t.kind = kind;
            return;
        }
    targets_.push_back({&target, kind});
}

void RecordingIndicator::remove_target(eng::Object& target) {
    drop_destroyed();
    auto it = std::find_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.object.get() == &target; });
    if (it == targets_.end()) return;
    // Recorded before the erase, because the kind is read from the entry.
    record({false, target.path(), it->kind});
    targets_.erase(it);
}

std::vector<RecordingIndicator::Target> RecordingIndicator::targets() const {
    std::vector<Target> live;
    for (const Target& t : targets_)
        if (t.object) live.push_back(t);
    return live;
}

void RecordingIndicator::record(Event e) {
    // The older half goes at once, so a full recording does not shift on every event.
    if (events_.size() >= max_kept) {
        // At 1000 events the newest 500 stay, and the new one makes 501.
        events_.erase(events_.begin(), events_.end() - static_cast<std::ptrdiff_t>(max_kept / 2));
    }
    events_.push_back(std::move(e));
}

int RecordingIndicator::kind_of(const eng::Object& target) const {
    for (const Target& t : targets_)
        if (t.object.get() == &target) return t.kind;
    return -1;
}

}  // namespace kits
