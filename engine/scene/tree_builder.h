#pragma once
// Building a read tree into objects: into the engine (a scene load, a template copy), or into detached
// stand-ins that nothing else sees, so that every field value can be checked before the engine changes.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/references.h"
#include "engine/scene/scene_tree.h"
#include "platform/engine/assets.h"

namespace eng {

class Engine;

// The objects made for a tree, by node.
struct BuiltTree {
    std::vector<Object*> objects;
    std::vector<std::vector<Component*>> components;             // as in NodeDoc::components
    std::unordered_map<int, std::unique_ptr<BuiltTree>> copies;  // by template-copy node

    Object* object_at(const NodeRoute& route) const;
};

class ObjectMaker {
public:
    virtual ~ObjectMaker() = default;
    virtual Object* make(const std::string& name, Object* parent) = 0;
    virtual Component* add(Object& object, const ComponentType& type) = 0;
    virtual void set_active(Object& object, bool active) = 0;
};

// Into the engine; the caller holds a build batch open so no lifecycle call runs before every field is set.
class EngineMaker final : public ObjectMaker {
public:
    explicit EngineMaker(Engine& engine) : engine_(engine) {}
    Object* make(const std::string& name, Object* parent) override;
    Component* add(Object& object, const ComponentType& type) override;
    void set_active(Object& object, bool active) override;

private:
    Engine& engine_;
};

// Stand-ins owned here: the engine never learns of them and their components get no lifecycle calls.
class DetachedMaker final : public ObjectMaker {
public:
    explicit DetachedMaker(Engine& engine) : engine_(engine) {}
    ~DetachedMaker() override;
    Object* make(const std::string& name, Object* parent) override;
    Component* add(Object& object, const ComponentType& type) override;
    void set_active(Object& object, bool active) override;

private:
    Engine& engine_;
    std::vector<std::unique_ptr<Object>> owned_;
};

// Assets from the engine's store.
class StoreLookup final : public AssetLookup {
public:
    explicit StoreLookup(const AssetStore& store) : store_(store) {}
    std::shared_ptr<const void> find(std::type_index kind, const std::string& name, std::string& error) override;

private:
    const AssetStore& store_;
};

// Makes every node's object and components (those of template copies too) under parent. root, when
// given, replaces the properties of the tree's first root (a copy placed by its scene).
void make_objects(const Tree& tree, ObjectMaker& maker, BuiltTree& out, Object* parent, const NodeDoc* root = nullptr);

// Reads the authored field values into the built components. With into_copies the components of
// template copies get their templates' values first (a real build); without, only the tree's own
// values and overrides are read (a check: the templates were checked when they were loaded).
// Each value that cannot be read is passed to report as a problem message.
void apply_fields(const Tree& tree, const BuiltTree& built, AssetLookup& assets, bool into_copies,
                  const std::function<void(std::string)>& report);

// Builds tree with stand-ins and returns one message per field value that does not fit. When every
// value fits, inspect (if given) sees the stand-ins before they go. Touches nothing live in the engine,
// so it may run on a worker thread.
std::vector<std::string> check_fields(Engine& engine, const Tree& tree, AssetLookup& assets,
                                      const std::function<void(const BuiltTree&)>& inspect = {});

}  // namespace eng
