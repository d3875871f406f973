/*
 * Plays keyframed clips on the component's own object. play stores the clip's index and rewinds
 * the time; each frame on_frame adds the engine's delta time, and pose writes the interpolated
 * local position and rotation. playing_ and time_ are the whole playback state, with -1 in
 * playing_ when nothing plays.
 */
#include "platform/engine/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace eng {

void Animation::Key::describe(RecordBuilder<Key>& r) {
    r.field("time", &Key::time);
    r.field("position", &Key::position);
    r.field("rotation", &Key::rotation);
}

void Animation::Clip::describe(RecordBuilder<Clip>& r) {
    r.field("name", &Clip::name);
    r.field("length", &Clip::length);
    r.field("loop", &Clip::loop);
    r.field("keys", &Clip::keys);
}

void Animation::describe(TypeBuilder<Animation>& t) {
    t.name("Animation");
    t.field("clips", &Animation::clips);
    t.field("play_automatically", &Animation::play_automatically);
    t.op("play", static_cast<bool (Animation::*)(std::string_view)>(&Animation::play));
    t.state("playing", &Animation::playing_);
    t.state("time", &Animation::time_);
    t.op("stop", &Animation::stop);
}

bool Animation::play(std::string_view clip) {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clip) {
            playing_ = static_cast<int>(i);
            time_ = 0;
            return true;
        }
    engine().log().warn("Animation", object().path(), std::string("unknown clip \"") + std::string(clip) + "\"");
    return false;
}

bool Animation::play() {
    if (clips.empty()) {
        engine().log().warn("Animation", object().path(), "no clips to play");
        return false;
    }
    return play(clips.front().name);
}

void Animation::stop() { playing_ = -1; }

bool Animation::is_playing() const {
    if (playing_ < 0 || playing_ >= static_cast<int>(clips.size())) return false;
    const Clip& c = clips[playing_];
    // A one-shot clip that has run out keeps playing_ set, so on_frame still poses it although
    // this reports false.
    return c.loop || time_ < c.length;
}

bool Animation::is_playing(std::string_view clip) const { return is_playing() && clips[playing_].name == clip; }

void Animation::on_enabled() {
    if (play_automatically) play();
}

void Animation::on_frame() {
    // The index is checked again because clips may have changed since play stored it.
    if (playing_ < 0 || playing_ >= static_cast<int>(clips.size())) return;
    time_ += engine().delta_time();
    pose(clips[playing_]);
}

void Animation::pose(const Clip& clip) {
    if (clip.keys.empty()) return;
    float t = time_;
    if (clip.loop && clip.length > 0) t = std::fmod(t, clip.length);
    const auto& keys = clip.keys;
    // Finds the first key later than t, which relies on the keys being in ascending time order.
    std::size_t next = 0;
    while (next < keys.size() && keys[next].time <= t) ++next;
    const Key& a = keys[next == 0 ? 0 : next - 1];
    const Key& b = keys[next < keys.size() ? next : keys.size() - 1];
    const float span = b.time - a.time;
    // With keys at 1 s and 3 s and t = 1.5, f is 0.25. Before the first key or after the last, a
    // and b are the same key, so span is 0 and that key is held.
    const float f = span > 0 ? std::clamp((t - a.time) / span, 0.0f, 1.0f) : 0.0f;
    object().set_local_position(lerp(a.position, b.position, f));
    object().set_local_rotation(slerp(Quat::from_euler(a.rotation), Quat::from_euler(b.rotation), f));
}

}  // namespace eng
