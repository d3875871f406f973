#pragma once
// The authored form of a scene or template file after its structure and names have been checked:
// objects in file order (parents before children), their components and the field values as written.
// Field values are checked by building the tree (tree_builder.h).
//
// Scene file:     {"objects": [object, ...]}
// Template file:  object                         (one root)
// object:         {"name": "Panel", "id": "pause-panel", "tag": "Untagged", "layer": 5, "active": true,
//                  "position": [x, y, z], "rotation": [x, y, z] degrees or [x, y, z, w], "scale": [x, y, z],
//                  "components": [{"type": "Text", "enabled": true, "fields": {"text": "Paused"}}],
//                  "children": [object, ...]}
// template copy:  {"template": "Enemy", "name": "Enemy 1", "position": [...], ...,
//                  "overrides": [{"object": "Body/Gun", "component": "Weapon", "fields": {...}}]}
// references:     "Canvas/Panel/Text" (a path from a root), "Text" (a name, when only one object has
//                 it), {"id": "pause-panel"} (an id given in the same file), or null
#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/component_type.h"
#include "platform/engine/math.h"
#include "platform/engine/value.h"

namespace eng {

struct Tree;

struct FieldValue {
    const FieldInfo* field = nullptr;
    Value value;
};

struct ComponentDoc {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<FieldValue> fields;
};

// Field values a scene sets on one component inside a template copy.
struct OverrideDoc {
    std::string object;  // path below the copy's root, as authored ("" for the root)
    int node = 0;        // that object in the template's tree
    int component = 0;   // index among the node's components
    std::vector<FieldValue> fields;
};

// What one scene or template may cost, so that a small hostile file cannot take the memory of the
// device: templates copying templates multiply, and the count is checked before anything is built.
inline constexpr std::size_t max_expanded_objects = 250000;  // objects of a tree, its copies expanded
inline constexpr int max_template_nesting = 16;              // templates inside templates inside ...

struct NodeDoc {
    std::string name;
    std::string path;  // from the file's root, for messages
    std::string id;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
    int parent = -1;
    std::vector<int> children;
    std::vector<ComponentDoc> components;
    // A copy of a template: the properties above replace those of the template's root.
    std::shared_ptr<const Tree> copy_of;
    std::string copy_name;  // the template's name, for messages
    std::vector<OverrideDoc> overrides;
};

struct Tree {
    std::string file;  // as shown in messages
    std::vector<NodeDoc> nodes;
    std::vector<int> roots;
    std::unordered_map<std::string, int> ids;
    std::size_t expanded_objects = 0;  // with every copy expanded (saturates above the limit)
    int nesting = 0;                   // longest chain of templates copied inside one another
    bool within_limits = true;         // false: too large to build, even to check its fields
};

// Finds assets by kind and name while files are read: templates for copies, and field values.
class AssetLookup {
public:
    virtual ~AssetLookup() = default;
    // nullptr with error set ("no Sprite named \"logo\"").
    virtual std::shared_ptr<const void> find(std::type_index kind, const std::string& name, std::string& error) = 0;
    // The tree of a template, or nullptr with error set.
    std::shared_ptr<const Tree> find_template(const std::string& name, std::string& error);
};

enum class TreeForm { Scene, Template };

// Reads a parsed file. Every problem found is added to problems; the tree is returned even then, as
// far as it could be read, so that building it can report the remaining problems.
std::shared_ptr<Tree> read_tree(const std::string& file, Value document, TreeForm form, AssetLookup& assets,
                                std::vector<std::string>& problems);

// Counts the tree's objects with its copies expanded and its template nesting, and adds a problem
// naming the costliest chain of templates when either is over its limit. read_tree calls it.
void check_limits(Tree& tree, std::vector<std::string>& problems);

// "file: object \"A/B\" component \"Text\" field \"text\"" — the start of a problem message.
std::string problem_place(const std::string& file, const std::string& object_path, const ComponentType* type = nullptr,
                          const std::string& field = {});

}  // namespace eng
