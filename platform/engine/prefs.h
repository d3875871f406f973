#pragma once
// The persistent key-value preference store: integers, floats and strings in one flat namespace.
// A key holds one type at a time; writing a key with another type replaces it. Reading a missing key,
// or a key that holds another type, gives the caller's fallback (0, 0.0 or "" unless given).
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class Prefs {
public:
    virtual ~Prefs() = default;

    virtual int get_int(std::string_view key, int fallback = 0) const = 0;
    virtual float get_float(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string get_string(std::string_view key, std::string_view fallback = "") const = 0;
    virtual bool has_key(std::string_view key) const = 0;

    // Every write is durable when it returns: a process killed right after still has it.
    virtual void set_int(std::string_view key, int value) = 0;
    virtual void set_float(std::string_view key, float value) = 0;
    virtual void set_string(std::string_view key, std::string_view value) = 0;
    virtual void delete_key(std::string_view key) = 0;
    virtual void delete_all() = 0;

    // Runs `writes` (set_ and delete_ calls on this store) and commits them as one group: a process
    // killed at any point keeps all of them or none. Used for values that belong together, such as a
    // won level's unlock and reward or a purchase's ownership flag and price. Groups may nest; the
    // outermost one commits.
    virtual void write_together(const std::function<void()>& writes) { writes(); }

    // Why some writes are held in memory only (the disk is full, read-only or held by another process),
    // or "" when every write is saved. Held writes are retried at the next write and by retry_pending.
    virtual std::string unsaved() const { return {}; }
    // Called once a frame; a store holding unsaved writes tries again every few seconds.
    virtual void retry_pending() {}
    // The game is ending: a last try at saving the held writes. Returns how many changes (keys written
    // or deleted) are still not saved, for the one line that says so.
    virtual int save_before_exit() { return 0; }
};

}  // namespace eng
