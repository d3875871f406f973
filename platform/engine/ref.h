#pragma once
// Weak references to scene objects and components. A reference to something that has been destroyed
// reads as empty, so a component may hold on to another without caring which of the two dies first.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace eng {

// In sanitizer builds (SHOOTER_CHECK_REFS) dereferencing a Ref whose target is gone stops the program
// here, where the fault is, rather than returning nullptr to crash or misbehave further on. Test a
// reference (if (ref), ref.get()) whenever its target may have been destroyed.
[[noreturn]] inline void dead_ref_dereferenced() {
    std::fputs("a Ref was dereferenced after its target was destroyed (or while empty)\n", stderr);
    std::abort();
}

// Shared between a scene object (or component) and every reference to it; cleared when it is destroyed.
struct LifeToken {
    bool alive = true;
};

// Base of everything that can be weakly referenced.
class Referenceable {
public:
    Referenceable() = default;
    Referenceable(const Referenceable&) = delete;
    Referenceable& operator=(const Referenceable&) = delete;
    virtual ~Referenceable() { life_->alive = false; }

    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& life_token() const { return life_; }

protected:
    void mark_dead() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->life_token() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr once it has been destroyed.
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    // The target, which must still be there (checked in sanitizer builds).
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* checked() const {
        T* t = get();
#ifdef SHOOTER_CHECK_REFS
        if (!t) dead_ref_dereferenced();
#endif
        return t;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace eng
