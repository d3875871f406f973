/*
 * Holds the log of sound events, with a limit on its size, and the listener volume. The log is
 * reached through audio(), which adds the system to the engine on first use. play_clip_at_point
 * writes to the same log for a sound that has no source component behind it.
 */
#include <cmath>

#include "platform/engine/audio.h"
#include "platform/engine/engine.h"

namespace eng {

// Counts only events still in the log; dropped ones are gone from the result.
int AudioLog::started_count(const std::string& clip) const {
    int n = 0;
    for (auto& e : events_)
        if (e.kind == AudioEvent::Kind::Started && e.clip == clip) ++n;
    return n;
}

void AudioLog::set_capacity(std::size_t n) {
    // At least one entry, so that record has room for the event it adds.
    capacity_ = n == 0 ? 1 : n;
    if (events_.size() <= capacity_) return;
    dropped_ += events_.size() - capacity_;
    events_.erase(events_.begin(), events_.end() - static_cast<std::ptrdiff_t>(capacity_));
}

void AudioLog::record(AudioEvent e) {
    // Drop the older half at once so a long run does not shift the whole log on every sound.
    if (events_.size() >= capacity_) {
        // With a capacity of 100 and a full log, 50 are kept and the new event makes 51. A
        // capacity of 1 keeps none before adding.
        const std::size_t keep = capacity_ / 2;
        dropped_ += events_.size() - keep;
        events_.erase(events_.begin(), events_.end() - static_cast<std::ptrdiff_t>(keep));
    }
    events_.push_back(std::move(e));
}

void AudioSystem::set_listener_volume(float v) {
    if (std::isnan(v)) return;
    volume_ = clamp01(v);
}

AudioSystem& audio(Engine& engine) {
    if (auto* s = engine.system<AudioSystem>()) return *s;
    auto owned = std::make_unique<AudioSystem>();
    // Taken before the move, which leaves owned empty.
    AudioSystem* s = owned.get();
    engine.add_system(std::move(owned));
    return *s;
}

void play_clip_at_point(Engine& engine, const std::shared_ptr<const AudioClip>& clip, Vec3 position, float volume,
                        float spatial_blend, float pitch, float min_distance, float max_distance) {
    if (!clip) {
        engine.log().warn("play_clip_at_point", "", "no clip given");
        return;
    }
    auto finite_or = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    // Only the start is logged, with no object path, and no voice is kept that could be stopped
    // later. Non-finite numbers fall back to the defaults below.
    AudioEvent e;
    e.kind = AudioEvent::Kind::Started;
    e.clip = clip->name;
    e.one_shot = true;
    e.volume = clamp01(finite_or(volume, 1));
    e.placement.position = position;
    e.placement.pitch = finite_or(pitch, 1);
    e.placement.spatial_blend = clamp01(finite_or(spatial_blend, 1));
    e.placement.min_distance = finite_or(min_distance, 1);
    e.placement.max_distance = finite_or(max_distance, 500);
    e.time = engine.clock().unscaled_time;
    audio(engine).log().record(std::move(e));
}

}  // namespace eng
