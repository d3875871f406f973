#pragma once
// A weak reference to the component that offers one of the shared interfaces: reads empty once that
// component is destroyed, like eng::Ref.
#include "platform/engine/engine.h"

namespace game {

template <class I>
class Link {
public:
    // The first active component offering I, unless one is still held; nullptr when there is none.
    I* find(const eng::Engine& engine) {
        if (!get()) set(engine.find_component<I>());
        return get();
    }
    void set(I* target) {
        target_ = target;
        holder_ = dynamic_cast<eng::Component*>(target);
    }
    I* get() const { return holder_ ? target_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    I* target_ = nullptr;
    eng::Ref<eng::Component> holder_;
};

}  // namespace game
