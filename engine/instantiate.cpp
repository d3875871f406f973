// Copying an object tree: structure first, then every declared field through the field codecs, with
// references into the original redirected to the matching object of the copy.
#include <unordered_map>

#include "engine/internals.h"
#include "engine/access.h"
#include "platform/engine/component_type.h"

namespace eng {

namespace {

// Hands references through Value as indices into its own tables, so nothing is looked up by name.
class CopyContext final : public FieldContext {
public:
    // Original object to its copy, filled by copy_structure. It must be complete before fields are
    // read, or a reference to an object not yet copied would stay on the original.
    std::unordered_map<const Object*, Object*> copies;

    // Turns an index written by object_ref back into an object. A reference inside the copied tree
    // leads to the matching copy; one to an object outside it is kept as it is.
    Object* resolve_object(const Value& ref, std::string& error) override {
        const Value* i = ref.find("$object");
        if (!i || !i->is_int() || i->as_int() < 0 || static_cast<std::size_t>(i->as_int()) >= objects_.size()) {
            error = "bad reference";
            return nullptr;
        }
        // The table holds Ref, not a raw pointer, so an object that has gone shows up as null and
        // becomes an error.
        Object* o = objects_[static_cast<std::size_t>(i->as_int())].get();
        if (!o) {
            error = "referenced object no longer exists";
            return nullptr;
        }
        auto it = copies.find(o);
        return it == copies.end() ? o : it->second;
    }
    std::shared_ptr<const void> resolve_asset(std::type_index, const Value& ref, std::string& error) override {
        const Value* i = ref.find("$asset");
        if (!i || !i->is_int() || i->as_int() < 0 || static_cast<std::size_t>(i->as_int()) >= assets_.size()) {
            error = "bad asset reference";
            return nullptr;
        }
        return assets_[static_cast<std::size_t>(i->as_int())];
    }
    // Each call appends a new entry, even for an object seen before. Indices therefore stay valid
    // for the life of this context, and mean nothing to another one.
    Value object_ref(const Object* obj) const override {
        if (!obj) return {};
        objects_.emplace_back(const_cast<Object*>(obj));
        return Value(Value::Map{{"$object", Value(static_cast<std::int64_t>(objects_.size() - 1))}});
    }
    Value asset_ref(std::type_index, const std::shared_ptr<const void>& asset) const override {
        if (!asset) return {};
        // The table shares ownership, so the asset stays loaded until the context goes.
        assets_.push_back(asset);
        return Value(Value::Map{{"$asset", Value(static_cast<std::int64_t>(assets_.size() - 1))}});
    }

private:
    mutable std::vector<Ref<Object>> objects_;
    mutable std::vector<std::shared_ptr<const void>> assets_;
};

// Gathered while the tree is built, for the field pass that follows in instantiate.
struct ComponentPair {
    const Component* original;
    Component* copy;
};

// Builds the object, its components and its descendants without field values, parent before
// children. Components and children already on their way out are left out.
Object* copy_structure(Engine& e, const Object& src, Object* parent, CopyContext& ctx, std::vector<ComponentPair>& pairs) {
    Object* dst = e.create_object(src.name(), parent);
    dst->set_tag(src.tag());
    dst->set_layer(src.layer());
    dst->set_local_position(src.local_position());
    dst->set_local_rotation(src.local_rotation());
    dst->set_local_scale(src.local_scale());
    ctx.copies[&src] = dst;
    for (auto& c : src.components()) {
        if (EngineAccess::state(*c).destroy_pending) continue;
        if (!c->type()) {
            e.log().warn("Instantiate", src.path(), "the copy leaves out a component of an unregistered kind");
            continue;
        }
        // Inside the batch opened by instantiate this runs no lifecycle call yet, so the fields
        // can still be filled first.
        Component* copy = dst->add_component(*c->type());
        copy->set_enabled(c->enabled());
        pairs.push_back({c.get(), copy});
    }
    for (Object* ch : src.children())
        if (!ch->destroying()) copy_structure(e, *ch, dst, ctx, pairs);
    // Activity last, so children were created under an active parent and then follow it.
    dst->set_active(src.active_self());
    return dst;
}

}  // namespace

Object* Engine::instantiate(const Object* original, Vec3 position, Quat rotation, Object* parent) {
    if (!original || !original->alive()) {
        log_.warn("Instantiate", "", "cannot copy an empty object reference");
        return nullptr;
    }
    CopyContext ctx;
    std::vector<ComponentPair> pairs;
    // Holds back on_created and on_enabled until end_build, so components first run with their
    // fields and references in place.
    begin_build();
    Object* root = copy_structure(*this, *original, parent, ctx, pairs);
    for (auto& [src, dst] : pairs)
        for (auto& f : src->type()->fields) {
            std::string error;
            // Each field goes through a Value and straight back. A failure costs only that field:
            // it is logged and the copy goes on.
            if (!f.read(*dst, f.write(*src, &ctx), ctx, error))
                log_.warn("Instantiate", dst->object().path(), "copy of field \"" + f.name + "\" failed: " + error);
        }
    // The requested pose replaces the one copied from the original, before any component of the
    // copy is called.
    root->set_position(position);
    root->set_rotation(rotation);
    end_build();
    return root;
}

}  // namespace eng
