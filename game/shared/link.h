#pragma once
// A weak reference to the component that offers one of the shared interfaces: reads empty once that
// component is destroyed, like eng::Ref. As a field it is written and read as the answering object's
// path, like a reference to a component.
#include "platform/engine/component_type.h"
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
    // The component that answers, as a component (for writing the reference out).
    const eng::Component* holder() const { return holder_.get(); }

private:
    I* target_ = nullptr;
    eng::Ref<eng::Component> holder_;
};

}  // namespace game

template <class I>
struct eng::Codec<game::Link<I>> {
    static bool read(const Value& v, game::Link<I>& out, FieldContext& ctx, std::string& e) {
        if (v.is_null()) {
            out.set(nullptr);
            return true;
        }
        Object* o = ctx.resolve_object(v, e);
        if (!o) return false;
        for (auto& c : o->components())
            if (auto* i = dynamic_cast<I*>(c.get())) {
                out.set(i);
                return true;
            }
        e = "object \"" + o->path() + "\" has no " + type_name();
        return false;
    }
    static Value write(const game::Link<I>& l, const FieldContext* ctx) {
        const Component* c = l.holder();
        return ctx && c && l ? ctx->object_ref(&c->object()) : Value();
    }
    static std::string type_name() { return kind_names_of<I>(); }
};
