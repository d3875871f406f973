/*
 * Implements the objects of a scene: a tree of named nodes, each with a pose relative to its
 * parent and a list of components it owns. World poses are not stored but worked out by climbing
 * the parents, and setting one converts it back into the parent's space. Changes of parent,
 * activity, tag and components are passed on to the engine. Parents and children are linked by
 * plain pointers, which set_parent updates on both sides. A reparenting that would disturb a
 * running walk over the old parent's children is put off until it ends.
 */
#include "platform/engine/object.h"
#include "engine/access.h"

#include <algorithm>

#include "engine/internals.h"
#include "platform/engine/component_type.h"

namespace eng {

Object::Object(Engine& engine, std::string name, std::uint64_t order)
    : engine_(&engine), name_(std::move(name)), order_(order) {}

Object::~Object() {
    // Components go first: their destructors may still look at their object.
    components_.clear();
}

void Object::set_tag(std::string t) {
    if (t == tag_) return;
    // Order 0: a stand-in built off the main thread for a background load, which the engine does not list.
    if (order_ == 0 || !alive()) {
        tag_ = std::move(t);
        return;
    }
    auto& in = EngineAccess::internals(*engine_);
    // Taken out while tag_ still holds the old tag and listed again once it holds the new one; the
    // order matters to a list kept by tag.
    in.remove_tagged(*this);
    tag_ = std::move(t);
    in.add_tagged(*this);
}

void Object::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        engine_->log().warn("Object", path(), "layer " + std::to_string(layer) + " is outside 0..31; ignored");
        return;
    }
    layer_ = layer;
}

void Object::set_active(bool active) {
    // An object being destroyed can still be switched off, but not on again.
    if (destroying_ && active) return;
    if (active_self_ == active) return;
    active_self_ = active;
    EngineAccess::activation_changed(*engine_, *this);
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

Object* Object::child(std::size_t index) const {
    if (index >= children_.size()) {
        engine_->log().warn("Object", path(), "child index " + std::to_string(index) + " is out of range (" +
                                                  std::to_string(children_.size()) + " children)");
        return nullptr;
    }
    return children_[index];
}

// Follows names separated by slashes down from this object. Empty parts are skipped, so "a//b"
// equals "a/b". Of several children with one name the first not being destroyed is followed, with
// no return to the others if the rest of the path fails there.
Object* Object::find_child(std::string_view path) const {
    const Object* o = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Object* next = nullptr;
        for (Object* ch : o->children_)
            if (ch->name_ == part && !ch->destroying_) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        o = next;
    }
    // A path without a name in it, such as "" or "/", never leaves this object and counts as not
    // found.
    return o == this ? nullptr : const_cast<Object*>(o);
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

// An object is not its own descendant, which is why set_parent tests for itself separately.
bool Object::is_descendant_of(const Object& other) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

void Object::set_parent(Object* new_parent, bool keep_world_pose) {
    if (new_parent == parent_) return;
    // Leaving a parent whose children the engine is walking would shift the walk: wait for its end.
    if (parent_ && IterationGuard::blocked(*parent_)) {
        // Either object may be gone by the time this runs, so both are held as Ref. had tells a
        // wanted move to the top level from a new parent that has since vanished; in the second
        // case the move is dropped.
        IterationGuard::defer(*engine_, [self = Ref<Object>(this), to = Ref<Object>(new_parent), had = new_parent != nullptr,
                                         keep_world_pose] {
            if (self && (to || !had)) self->set_parent(to.get(), keep_world_pose);
        });
        return;
    }
    // A loop in the tree would make each climb to the root endless.
    if (new_parent && (new_parent == this || new_parent->is_descendant_of(*this))) {
        engine_->log().warn("Object", path(), "cannot be parented under itself or its own child");
        return;
    }
    // A parent that is no longer alive is treated as none: the object moves to the top level.
    if (new_parent && !new_parent->alive()) new_parent = nullptr;
    // Read before parent_ changes, since these climb through the old parent.
    Vec3 world_pos = position();
    Quat world_rot = rotation();
    Vec3 world_scale = lossy_scale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = new_parent;
    note_pose_change();
    if (parent_) parent_->children_.push_back(this);
    if (keep_world_pose) {
        set_position(world_pos);
        set_rotation(world_rot);
        Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3::one();
        // World scale 6 under a parent of scale 2 gives local scale 3. Where the parent's scale is
        // 0 no local scale can restore the old size, and the world value is kept as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        local_scale_ = {div(world_scale.x, ps.x), div(world_scale.y, ps.y), div(world_scale.z, ps.z)};
    }
    EngineAccess::activation_changed(*engine_, *this);
}

Vec3 Object::position() const { return parent_ ? parent_->transform_point(local_position_) : local_position_; }

Quat Object::rotation() const { return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_; }

// Multiplies scales axis by axis and ignores rotation, so it is inexact under a rotated parent
// with uneven scale, where the true result is a skew.
Vec3 Object::lossy_scale() const {
    return parent_ ? eng::scale(parent_->lossy_scale(), local_scale_) : local_scale_;
}

// Gets position, rotation and scale in one climb, where the three separate calls would climb once
// each.
void Object::world_pose(Vec3& position, Quat& rotation, Vec3& scale) const {
    if (!parent_) {
        position = local_position_;
        rotation = local_rotation_;
        scale = local_scale_;
        return;
    }
    Vec3 p = local_position_;
    Quat parent_rotation;
    Vec3 parent_scale;
    parent_->pose_of_point(p, parent_rotation, parent_scale);
    position = p;
    rotation = parent_rotation * local_rotation_;
    scale = eng::scale(parent_scale, local_scale_);
}

// In the order transform_point, rotation() and lossy_scale() take their steps, so the results agree.
void Object::pose_of_point(Vec3& p, Quat& rotation, Vec3& scale) const {
    // Scale, then rotation, then offset; inverse_transform_point undoes them in reverse.
    p = local_rotation_ * eng::scale(local_scale_, p) + local_position_;
    if (!parent_) {
        rotation = local_rotation_;
        scale = local_scale_;
        return;
    }
    Quat parent_rotation;
    Vec3 parent_scale;
    parent_->pose_of_point(p, parent_rotation, parent_scale);
    rotation = parent_rotation * local_rotation_;
    scale = eng::scale(parent_scale, local_scale_);
}

// With local scale 2, no rotation and position (1, 0, 0), the point (3, 0, 0) becomes (7, 0, 0) in
// the parent's space.
Vec3 Object::transform_point(Vec3 local) const {
    Vec3 p = local_rotation_ * eng::scale(local_scale_, local) + local_position_;
    return parent_ ? parent_->transform_point(p) : p;
}

Vec3 Object::inverse_transform_point(Vec3 world) const {
    // The outermost parent is undone first, so the recursion comes before this object's own step.
    Vec3 p = parent_ ? parent_->inverse_transform_point(world) : world;
    Vec3 r = local_rotation_.inverse() * (p - local_position_);
    // An axis scaled to 0 has lost its coordinate; 0 is returned for it instead of an infinity.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(r.x, local_scale_.x), div(r.y, local_scale_.y), div(r.z, local_scale_.z)};
}

void Object::set_position(Vec3 world) {
    local_position_ = parent_ ? parent_->inverse_transform_point(world) : world;
    note_pose_change();
}

void Object::set_rotation(Quat world) {
    // Normalized so that rounding does not build up over repeated turns.
    local_rotation_ = (parent_ ? parent_->rotation().inverse() * world : world).normalized();
    note_pose_change();
}

void Object::look_at(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    // A target closer than a millionth of a unit gives no usable direction; the rotation stays.
    if (dir.length_squared() < 1e-12f) return;
    set_rotation(Quat::look_rotation(dir, up));
}

void Object::attach_component(std::unique_ptr<Component> c, std::type_index cpp_type, std::uint32_t hooks,
                              const ComponentType* type) {
    // The lookup may find no type; such a component still works, but get_component by name and
    // send pass over it.
    if (!type) type = Registry::global().find(cpp_type);
    Component* raw = c.get();
    // The component is tied to its object and listed before the engine hears of it, so whatever
    // the engine does then finds it in place.
    EngineAccess::attach(*raw, this, type, hooks);
    components_.push_back(std::move(c));
    EngineAccess::component_added(*engine_, *raw);
}

Component* Object::add_component(const ComponentType& type) {
    auto c = type.create();
    Component* raw = c.get();
    attach_component(std::move(c), type.cpp_type, type.hooks, &type);
    return raw;
}

Component* Object::get_component(std::string_view kind_name) const {
    // Components waiting to be destroyed count as gone; of several of one kind the first attached
    // is returned.
    for (auto& c : components_)
        if (c->type() && c->type()->name == kind_name && !EngineAccess::state(*c).destroy_pending) return c.get();
    return nullptr;
}

int Object::send(std::string_view operation, const Value& argument) {
    // Receivers may add components (not called this time) or destroy some (skipped from then on).
    IterationGuard guard(*this);
    int n = 0;
    // The count is fixed at the start, which leaves out components added meanwhile. Access goes by
    // index because an addition may move the vector's storage; the component itself stays where it
    // is.
    for (std::size_t i = 0, count = components_.size(); i < count; ++i) {
        Component& c = *components_[i];
        if (!c.type() || !c.type()->operation(operation) || EngineAccess::state(c).destroy_pending) continue;
        c.call(operation, argument);
        ++n;
    }
    return n;
}

}  // namespace eng
