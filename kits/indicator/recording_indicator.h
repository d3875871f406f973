#pragma once
// The off-screen indicator: keeps the registered targets (the desktop front end draws their arrows;
// headless runs draw nothing) and every registration in order.
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/offscreen_indicator.h"

namespace kits {

class RecordingIndicator : public OffscreenIndicator {
public:
    struct Event {
        bool added = false;  // false: removed
        std::string object;  // path of the target at the time
        int kind = 0;        // the kind it was added with, or had when removed
    };

    void add_target(eng::Object& target, int kind) override;
    void remove_target(eng::Object& target) override;

    std::vector<Target> targets() const override;
    // The kind target is registered with, or -1.
    int kind_of(const eng::Object& target) const;
    // Every add and every remove that found its target (the newest max_kept).
    const std::vector<Event>& events() const { return events_; }
    static constexpr std::size_t max_kept = 1000;

private:
    void drop_destroyed();
    void record(Event e);

    std::vector<Target> targets_;
    std::vector<Event> events_;
};

}  // namespace kits
