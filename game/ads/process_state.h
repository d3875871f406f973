#pragma once
// The ad state that lives as long as the process: the six adapters, the waterfall's order and the shared
// social links, each held in a ProcessLocal. reset_ads_process_state() drops every one of them, so a new
// run in the same process (the next test, a restarted headless session) starts from nothing.
#include <memory>
#include <utility>

#include "platform/engine/field_codec.h"

namespace game {

namespace detail {
// Adds a holder to the ones reset_ads_process_state() empties; holders register as they are built.
void add_process_local(void* holder, void (*reset)(void*));
}  // namespace detail

// A process-wide object made on first use, read like a pointer; empty until then and after a reset.
template <class T>
class ProcessLocal {
public:
    ProcessLocal() { detail::add_process_local(this, [](void* self) { static_cast<ProcessLocal*>(self)->reset(); }); }
    ProcessLocal(const ProcessLocal&) = delete;
    ProcessLocal& operator=(const ProcessLocal&) = delete;

    // Makes the object anew from args, replacing any there was.
    template <class... Args>
    T& emplace(Args&&... args) {
        value_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *value_;
    }
    // The object, made with no arguments the first time.
    T& get_or_create() { return value_ ? *value_ : emplace(); }
    void reset() { value_.reset(); }

    T* get() const { return value_.get(); }
    T* operator->() const { return value_.get(); }
    T& operator*() const { return *value_; }
    explicit operator bool() const { return value_ != nullptr; }

private:
    std::unique_ptr<T> value_;
};

void reset_ads_process_state();

}  // namespace game

// As a field: the object, or null until it is made. Run-time only.
template <class T>
struct eng::Codec<game::ProcessLocal<T>> {
    static Value write(const game::ProcessLocal<T>& p, const FieldContext* ctx) { return p ? Codec<T>::write(*p, ctx) : Value(); }
    static std::string type_name() { return Codec<T>::type_name(); }
};
