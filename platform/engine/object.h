#pragma once
// A scene object: a name, a tag, a physics layer, an active flag, a transform in a hierarchy, and the
// components that give it behaviour. Objects are owned by the engine; hold them through Ref<Object>.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/value.h"

namespace eng {

class Engine;

class Object : public Referenceable {
public:
    Object(Engine& engine, std::string name, std::uint64_t order);
    ~Object() override;

    Engine& engine() const { return *engine_; }
    // Creation order among all objects; "load order" wherever the engine searches.
    std::uint64_t order() const { return order_; }

    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t);
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    // Physics layer 0 to 31; other values are logged and ignored.
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Activation reaches the components of this object and of its children that become active in the
    // hierarchy (created, enabled) or stop being so (disabled; their routines end).
    void set_active(bool active);
    // Destruction is pending (it takes effect at the end of the frame).
    bool destroying() const { return destroying_; }

    // --- hierarchy
    Object* parent() const { return parent_; }
    Object& root();
    std::size_t child_count() const { return children_.size(); }
    // The child at index, or nullptr (logged) when out of range.
    Object* child(std::size_t index) const;
    const std::vector<Object*>& children() const { return children_; }
    // A descendant by a path of names separated by '/', e.g. "Panel/Buttons/Home"; nullptr if none.
    Object* find_child(std::string_view path) const;
    // Names from the root down, separated by '/'.
    std::string path() const;
    // Moves under new_parent (nullptr: to the top level). With keep_world_pose the world position and
    // rotation stay as they were; otherwise the local values stay and the world pose follows the parent.
    // Parenting under oneself or a descendant is refused (logged).
    void set_parent(Object* new_parent, bool keep_world_pose = true);
    bool is_descendant_of(const Object& other) const;

    // --- transform
    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_position(Vec3 p) {
        local_position_ = p;
        note_pose_change();
    }
    void set_local_rotation(Quat q) {
        local_rotation_ = q.normalized();
        note_pose_change();
    }
    void set_local_scale(Vec3 s) {
        local_scale_ = s;
        note_pose_change();
    }
    Vec3 position() const;
    Quat rotation() const;
    // Counts the changes of any object's local pose or parent: whoever read the same count before
    // knows that no world pose has changed since (the physics sync skips its pose pass then).
    static std::uint64_t pose_changes() { return pose_changes_.load(std::memory_order_relaxed); }
    // The count of the latest change of this object's local pose or parent, or of any of its parents':
    // whoever saw a larger count knows that its world pose has not changed since.
    std::uint64_t pose_serial() const {
        std::uint64_t latest = pose_serial_;
        for (const Object* p = parent_; p; p = p->parent_) latest = std::max(latest, p->pose_serial_);
        return latest;
    }
    // Product of the scales up the hierarchy (exact for unrotated or uniformly scaled parents).
    Vec3 lossy_scale() const;
    // position(), rotation() and lossy_scale() at once, bit for bit the same, walking up the hierarchy
    // once instead of three times.
    void world_pose(Vec3& position, Quat& rotation, Vec3& scale) const;
    void set_position(Vec3 world);
    void set_rotation(Quat world);
    Vec3 euler_angles() const { return rotation().euler(); }
    void set_euler_angles(Vec3 degrees) { set_rotation(Quat::from_euler(degrees)); }
    Vec3 local_euler_angles() const { return local_rotation_.euler(); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    // Turns about the world up axis (or any axis) by degrees.
    void rotate(Vec3 axis, float degrees) { set_rotation(Quat::angle_axis(degrees, axis) * rotation()); }
    void look_at(Vec3 world_target, Vec3 up = Vec3::up());

    // --- components
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T, class... Args>
    T* add_component(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach_component(std::move(c), std::type_index(typeid(T)), hooks_of<T>());
        return raw;
    }
    // Adds a registered kind with its defaults.
    Component* add_component(const struct ComponentType& type);

    // The first component of kind T (or derived from it) on this object, or nullptr.
    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (auto* t = get_component<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    // This object first, then its parents upwards.
    template <class T>
    T* get_component_in_parent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->get_component<T>()) return t;
        return nullptr;
    }
    // A component by its registered kind name.
    Component* get_component(std::string_view kind_name) const;

    // Calls the named operation on every component of this object that declares it, in component
    // order; no receiver does nothing. Returns how many components received it.
    int send(std::string_view operation, const Value& argument = {});

    // Kept across scene loads (Engine::keep_across_loads marks the root).
    bool persistent = false;

private:
    // Takes p from this object's space to the world's, and gives this object's world rotation and scale.
    void pose_of_point(Vec3& p, Quat& rotation, Vec3& scale) const;
    void note_pose_change() { pose_serial_ = pose_changes_.fetch_add(1, std::memory_order_relaxed) + 1; }

    friend struct EngineAccess;  // the engine's bookkeeping, engine/access.h

    void attach_component(std::unique_ptr<Component> c, std::type_index cpp_type, std::uint32_t hooks,
                          const struct ComponentType* type = nullptr);
    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        for (auto* t : get_components<T>()) out.push_back(t);
        for (auto* ch : children_) ch->collect_in_children<T>(out, include_inactive);
    }

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    std::uint64_t order_;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool destroying_ = false;
    int walked_ = 0;  // the engine is walking this object's children or components (IterationGuard)
    // Atomic: a scene being loaded in the background builds its stand-in objects on a worker thread.
    static inline std::atomic<std::uint64_t> pose_changes_ = 0;
    Object* parent_ = nullptr;
    std::uint64_t pose_serial_ = 0;  // see pose_serial()
    std::vector<Object*> children_;
    Vec3 local_position_;
    Quat local_rotation_;
    Vec3 local_scale_ = Vec3::one();
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng
