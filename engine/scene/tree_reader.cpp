// Reading the structure of scene and template files: objects, components, field names, template copies.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/scene/scene_tree.h"
#include "engine/scene/template_asset.h"
#include "engine/value_checks.h"
#include "platform/engine/template.h"

namespace eng {

// Builds the opening that problem messages share, such as: a.scene: object "Yard/Gate" component
// "Door" field "speed". A null type or an empty field leaves its part out, and the caller adds
// what went wrong.
std::string problem_place(const std::string& file, const std::string& object_path, const ComponentType* type,
                          const std::string& field) {
    std::string s = file + ": object \"" + object_path + "\"";
    if (type) s += " component \"" + type->name + "\"";
    if (!field.empty()) s += " field \"" + field + "\"";
    return s;
}

// Templates are looked up under the base class Template, so the untyped pointer must be cast back
// to exactly that type before the dynamic cast asks for a TemplateAsset. When find gives nothing,
// error stays as find left it. The result shares ownership, so a node that copies the tree keeps
// it alive by itself.
std::shared_ptr<const Tree> AssetLookup::find_template(const std::string& name, std::string& error) {
    auto found = std::static_pointer_cast<const Template>(find(std::type_index(typeid(Template)), name, error));
    if (!found) return nullptr;
    auto asset = std::dynamic_pointer_cast<const TemplateAsset>(found);
    if (!asset) {
        error = "template \"" + name + "\" was not read from a file";
        return nullptr;
    }
    return asset->tree();
}

namespace {

// Object properties take no references or assets.
class PlainContext final : public FieldContext {
public:
    Object* resolve_object(const Value&, std::string& error) override {
        error = "no reference allowed here";
        return nullptr;
    }
    std::shared_ptr<const void> resolve_asset(std::type_index, const Value&, std::string& error) override {
        error = "no asset allowed here";
        return nullptr;
    }
};

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Coordinates, angles and scale factors beyond the world's extent turn into infinities and NaNs once
// multiplied through a hierarchy and handed to physics.
const std::string out_of_world =
    "every number must be finite and within ±" + std::to_string(static_cast<long>(max_world_extent));
// Tests the quaternion the codec produced, where within_world tests the numbers as the file wrote
// them. Rotation needs both.
bool finite_rotation(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// Expects an array of numbers, so callers run it only after the codec has accepted the value. The
// limit itself still passes, and one number that is infinite, NaN or too large fails the whole
// value.
bool within_world(const Value& numbers) {
    for (const Value& x : numbers.as_array()) {
        const double d = x.as_double();
        if (!(std::isfinite(d) && std::fabs(d) <= max_world_extent)) return false;
    }
    return true;
}

// Walks the document once, depth first, and fills the tree as it goes. A problem is noted and
// reading carries on with the next entry, so one run can list many mistakes. Field values are
// moved out of the document into the tree, so a document can be read only once.
class TreeReader {
public:
    TreeReader(const std::string& file, AssetLookup& assets, std::vector<std::string>& problems, Tree& tree)
        : file_(file), assets_(assets), problems_(problems), tree_(tree) {}

    // An empty map gives an empty scene without a problem, since "objects" is not required.
    void read_scene(Value& document) {
        if (!document.is_map()) return add(file_ + ": expected {\"objects\": [...]}, got " + document.kind_name());
        for (auto& [key, v] : document.as_map()) {
            if (key != "objects") {
                add(file_ + ": unknown key " + quoted(key));
                continue;
            }
            if (!v.is_array()) {
                add(file_ + ": \"objects\" must be an array, got " + std::string(v.kind_name()));
                continue;
            }
            auto& list = v.as_array();
            for (std::size_t i = 0; i < list.size(); ++i) read_node(list[i], -1, "", i);
        }
    }

    // The document itself is the single root entry, so the root lands at index 0.
    // copy_root_properties and find_below_root count on that.
    void read_template(Value& document) { read_node(document, -1, "", 0); }

private:
    void add(std::string problem) { problems_.push_back(std::move(problem)); }

    // Reads one object entry and its children; returns its node index, or -1 if it is not an object.
    int read_node(Value& v, int parent, const std::string& parent_path, std::size_t index) {
        // Names an entry by its place in the list until a usable name is known: the third child of
        // "Yard" is "Yard/#2", the third root is "#2".
        std::string fallback =
            parent_path.empty() ? "#" + std::to_string(index) : parent_path + "/#" + std::to_string(index);
        if (!v.is_map()) {
            add(problem_place(file_, fallback) + ": expected an object entry, got " + v.kind_name());
            return -1;
        }
        NodeDoc n;
        n.parent = parent;
        // Must come before the other properties: their problems are reported under n.path, and the
        // values a copy takes from its template have to be in place before the entry's own values
        // overwrite them.
        read_identity(v, n, parent_path, fallback);
        Value* children = nullptr;
        Value* overrides = nullptr;
        read_properties(v, n, children, overrides);
        // With a template that could not be found there is nothing to match overrides against.
        // read_identity has already reported that, so they are skipped.
        if (overrides && n.copy_of) read_overrides(*overrides, n);
        // Copied because n is moved away on the next line, and a reference into tree_.nodes would
        // dangle once reading the children makes that vector grow.
        std::string path = n.path;
        // The node goes in before its children, which need its index as their parent. A parent's
        // index is therefore lower than those of its children.
        const int self = add_to_tree(std::move(n), parent);
        if (children) read_children(*children, self, path);
        return self;
    }

    // The entry's name, template and path, which every later problem names it by.
    void read_identity(const Value& v, NodeDoc& n, const std::string& parent_path, const std::string& fallback) {
        const Value* name = v.find("name");
        // Paths separate names with '/', so a name cannot hold one.
        bool named =
            name && name->is_string() && !name->as_string().empty() && name->as_string().find('/') == std::string::npos;
        std::string template_problem;
        if (const Value* t = v.find("template")) {
            // copy_name is assigned inside the call, so it is set even when the lookup fails and
            // n.copy_of stays null.
            if (!t->is_string())
                template_problem = std::string("expected a template name, got ") + t->kind_name();
            else
                n.copy_of = assets_.find_template(n.copy_name = t->as_string(), template_problem);
            // Fills the name from the template's root first, so the given name below can replace
            // it.
            if (n.copy_of) copy_root_properties(*n.copy_of, n);  // a copy keeps its template's name unless given one
        }
        if (named) n.name = name->as_string();
        // A copy of template root "Gate" under "Yard" with no name of its own becomes "Yard/Gate".
        // With no name from either source the numbered fallback is the path.
        n.path = n.name.empty() ? fallback : parent_path.empty() ? n.name : parent_path + "/" + n.name;
        // A name that is present but unusable is reported for copies too, while a missing one is a
        // problem only when no template supplied a name.
        if (!named && (name || !n.copy_of))
            add(problem_place(file_, n.path) + " property \"name\": expected a non-empty string without '/'");
        // Gives a nameless node the last part of its fallback, so "Yard/#2" yields "#2". Without a
        // slash rfind returns npos, and npos + 1 wraps to 0, which keeps the whole string.
        if (n.name.empty()) n.name = fallback.substr(fallback.rfind('/') + 1);
        // Reported only now because the message needs n.path, which was not settled when the
        // lookup failed.
        if (!template_problem.empty())
            add(problem_place(file_, n.path) + " property \"template\": " + template_problem);
    }

    // Every property but name and template; children and overrides are handed back for later.
    void read_properties(Value& v, NodeDoc& n, Value*& children, Value*& overrides) {
        // Goes through the keys as the map holds them, so no branch may depend on another property
        // having been read. A property that is absent keeps the value n came with: the default, or
        // the template root's for a copy.
        auto& entry = v.as_map();
        PlainContext plain;
        for (auto& [key, val] : entry) {
            std::string error;
            const std::string& name_of_key = key;  // structured bindings cannot be captured by clang 14
            auto bad = [&](const std::string& what) {
                add(problem_place(file_, n.path) + " property " + quoted(name_of_key) + ": " + what);
            };
            if (key == "name" || key == "template") continue;
            if (key == "id") {
                if (!val.is_string() || val.as_string().empty())
                    bad("expected a non-empty string");
                else
                    n.id = val.as_string();
            } else if (key == "tag") {
                if (!Codec<std::string>::read(val, n.tag, plain, error)) bad(error);
            } else if (key == "layer") {
                // Read into a local first, so a layer that is refused leaves n.layer as it was.
                int layer = 0;
                if (!Codec<int>::read(val, layer, plain, error))
                    bad(error);
                else if (layer < 0 || layer > 31)
                    bad("layer must be 0 to 31");
                else
                    n.layer = layer;
            } else if (key == "active") {
                if (!Codec<bool>::read(val, n.active, plain, error)) bad(error);
            } else if (key == "position") {
                // The range test sits behind the codec's success because within_world needs an
                // array. The same holds for rotation and scale.
                if (!Codec<Vec3>::read(val, n.position, plain, error)) bad(error);
                else if (!within_world(val)) bad(out_of_world);
            } else if (key == "rotation") {
                if (!Codec<Quat>::read(val, n.rotation, plain, error)) bad(error);
                else if (!within_world(val) || !finite_rotation(n.rotation)) bad(out_of_world);
            } else if (key == "scale") {
                if (!Codec<Vec3>::read(val, n.scale, plain, error)) bad(error);
                else if (!within_world(val)) bad(out_of_world);
            } else if (key == "components" && !v.find("template")) {
                // These branches ask whether the "template" key is present, not whether the
                // template was found. A copy with a misspelt template name thus gets one problem
                // about the template and none claiming that it may not have overrides.
                read_components(val, n);
            } else if (key == "children" && !v.find("template")) {
                // Only remembered here, since the children cannot be read until this node has an
                // index. The pointer stays good because the map is not changed meanwhile.
                children = &val;
            } else if (key == "overrides" && v.find("template")) {
                overrides = &val;
            } else if (key == "components" || key == "children") {
                bad("a template copy takes its " + key + " from the template; use \"overrides\" to change fields");
            } else if (key == "overrides") {
                bad("only template copies take overrides");
            } else {
                add(problem_place(file_, n.path) + ": unknown property " + quoted(key));
            }
        }
    }

    // Registers the node (and its id) under its parent; returns its index.
    int add_to_tree(NodeDoc n, int parent) {
        // The index is taken before the push, so it is the position the node is about to get.
        int self = static_cast<int>(tree_.nodes.size());
        if (!n.id.empty()) {
            // The first node to use an id keeps it. A later one is reported together with the path
            // of the first, and still joins the tree.
            auto [it, fresh] = tree_.ids.emplace(n.id, self);
            if (!fresh)
                add(problem_place(file_, n.path) + " property \"id\": " + quoted(n.id) + " is already the id of \"" +
                    tree_.nodes[static_cast<std::size_t>(it->second)].path + "\"");
        }
        tree_.nodes.push_back(std::move(n));
        // A negative parent marks a root; read_scene and read_template pass -1.
        if (parent < 0)
            tree_.roots.push_back(self);
        else
            tree_.nodes[static_cast<std::size_t>(parent)].children.push_back(self);
        return self;
    }

    void read_children(Value& children, int self, const std::string& path) {
        if (!children.is_array()) {
            add(problem_place(file_, path) + " property \"children\": expected an array, got " + children.kind_name());
            return;
        }
        auto& list = children.as_array();
        // An entry that is not an object adds no node but still uses up its index, so the "#"
        // numbers in messages match positions in the file.
        for (std::size_t i = 0; i < list.size(); ++i) read_node(list[i], self, path, i);
    }

    // Takes over what the root says about itself, but not its id, components or children. The
    // template must have at least one node for front() to be valid.
    static void copy_root_properties(const Tree& t, NodeDoc& n) {
        const NodeDoc& root = t.nodes.front();
        n.name = root.name;
        n.tag = root.tag;
        n.layer = root.layer;
        n.active = root.active;
        n.position = root.position;
        n.rotation = root.rotation;
        n.scale = root.scale;
    }

    // Checks field names against the declaration; values are checked when the tree is built.
    void read_fields(Value* fields, const ComponentType& type, const std::string& where, std::vector<FieldValue>& out) {
        // A component without "fields" is fine and simply sets none.
        if (!fields) return;
        if (!fields->is_map()) {
            add(where + " property \"fields\": expected an object, got " + fields->kind_name());
            return;
        }
        for (auto& [key, val] : fields->as_map()) {
            // The declaration found here is stored with the value, so building the tree needs no
            // second search by name.
            const FieldInfo* f = type.field(key);
            if (!f) {
                // Fields that exist only as running state get their own message, so the writer
                // does not go looking for a spelling mistake.
                add(where + " field " + quoted(key) +
                    (type.runtime_field(key) ? ": set by the game while it runs; scene files do not set it" : ": unknown field"));
                continue;
            }
            // Moves the value out of the document; this is why the reader takes its values
            // non-const.
            out.push_back({f, std::move(val)});
        }
    }

    void read_components(Value& list, NodeDoc& n) {
        if (!list.is_array()) {
            add(problem_place(file_, n.path) + " property \"components\": expected an array, got " + list.kind_name());
            return;
        }
        auto& items = list.as_array();
        for (std::size_t i = 0; i < items.size(); ++i) {
            Value& c = items[i];
            // Until the type is known the component is named by its position; afterwards the
            // message names the type.
            std::string where = problem_place(file_, n.path) + " component #" + std::to_string(i);
            if (!c.is_map()) {
                add(where + ": expected {\"type\": ..., \"fields\": {...}}, got " + c.kind_name());
                continue;
            }
            const Value* type_name = c.find("type");
            if (!type_name || !type_name->is_string()) {
                add(where + ": \"type\" must name a component kind");
                continue;
            }
            // The type has to be known before "fields" is read, because field names are checked
            // against its declaration. An unknown type drops the whole entry, and its fields are
            // not looked at.
            const ComponentType* type = Registry::global().find(type_name->as_string());
            if (!type) {
                add(problem_place(file_, n.path) + ": unknown component " + quoted(type_name->as_string()));
                continue;
            }
            ComponentDoc doc;
            doc.type = type;
            where = problem_place(file_, n.path, type);
            Value* fields = nullptr;
            for (auto& [key, val] : c.as_map()) {
                if (key == "type") continue;
                if (key == "fields")
                    fields = &val;
                else if (key == "enabled" && val.is_bool())
                    doc.enabled = val.as_bool();
                else if (key == "enabled")
                    add(where + " property \"enabled\": expected bool, got " + val.kind_name());
                else
                    add(where + ": unknown property " + quoted(key) + " (field values go in \"fields\")");
            }
            read_fields(fields, *type, where, doc.fields);
            n.components.push_back(std::move(doc));
        }
    }

    // Needs n.copy_of to be set, which read_node checks. Each override is resolved to a node index
    // and a component index in the template's tree, so later steps need not search by name.
    void read_overrides(Value& list, NodeDoc& n) {
        std::string where = problem_place(file_, n.path) + " property \"overrides\"";
        if (!list.is_array()) {
            add(where + ": expected an array, got " + list.kind_name());
            return;
        }
        const Tree& t = *n.copy_of;
        for (auto& item : list.as_array()) {
            if (!item.is_map()) {
                add(where + ": expected {\"object\": ..., \"component\": ..., \"fields\": {...}}, got " +
                    item.kind_name());
                continue;
            }
            OverrideDoc o;
            const Value* object = item.find("object");
            const Value* component = item.find("component");
            if (object && !object->is_string()) {
                add(where + ": \"object\" must be a path below the copy's root");
                continue;
            }
            if (!component || !component->is_string()) {
                add(where + ": \"component\" must name a component kind");
                continue;
            }
            // Leaving "object" out means the copy's own root.
            o.object = object ? object->as_string() : "";
            // Problems name the object as it will appear in this tree: for copy "Gate2" and object
            // "Frame/Hinge" that is "Gate2/Frame/Hinge".
            std::string target = o.object.empty() ? n.path : n.path + "/" + o.object;
            o.node = find_below_root(t, o.object);
            if (o.node < 0) {
                add(problem_place(file_, target) + ": template " + quoted(t.nodes.front().name) + " has no object " +
                    quoted(o.object) + " to override");
                continue;
            }
            const auto& comps = t.nodes[static_cast<std::size_t>(o.node)].components;
            o.component = -1;
            // The first component of that type wins, so a second one of the same type on the
            // object cannot be reached by an override.
            for (std::size_t i = 0; i < comps.size(); ++i)
                if (comps[i].type->name == component->as_string()) {
                    o.component = static_cast<int>(i);
                    break;
                }
            if (o.component < 0) {
                add(problem_place(file_, target) + ": the template object has no component " +
                    quoted(component->as_string()));
                continue;
            }
            const ComponentType& type = *comps[static_cast<std::size_t>(o.component)].type;
            Value* fields = nullptr;
            for (auto& [key, val] : item.as_map()) {
                if (key == "fields")
                    fields = &val;
                else if (key != "object" && key != "component")
                    add(where + ": unknown property " + quoted(key));
            }
            read_fields(fields, type, problem_place(file_, target, &type), o.fields);
            n.overrides.push_back(std::move(o));
        }
    }

    // A node of the template's own tree by a path of names below its root; -1 if none or not unique.
    static int find_below_root(const Tree& t, std::string_view path) {
        // Starts at the root, so an empty path yields 0. "Arm/Hand" first looks for "Arm" among
        // the root's children, then for "Hand" among those of "Arm".
        int at = 0;
        while (!path.empty()) {
            auto slash = path.find('/');
            std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            int next = -1;
            for (int ch : t.nodes[static_cast<std::size_t>(at)].children)
                if (t.nodes[static_cast<std::size_t>(ch)].name == part) {
                    // Two siblings with the same name make the path ambiguous, and picking either
                    // could change the wrong object.
                    if (next >= 0) return -1;
                    next = ch;
                }
            // A nested copy ends the search, even as the last part: its objects and components
            // belong to another template's tree and have no index in this one.
            if (next < 0 || t.nodes[static_cast<std::size_t>(next)].copy_of) return -1;
            at = next;
        }
        return at;
    }

    // All borrowed from read_tree's caller or its locals, so a reader must not outlive that call.
    const std::string& file_;
    AssetLookup& assets_;
    std::vector<std::string>& problems_;
    Tree& tree_;
};

}  // namespace

namespace {

// The copy that costs the most in each tree, down the templates: "object "A" copies "T" (1000 objects)
// -> object "B" copies "U" (100 objects)", or the deepest chain when nesting is what goes over.
std::string costliest_chain(const Tree& tree, bool by_depth) {
    std::string chain;
    const Tree* at = &tree;
    // The guard bounds the walk, and with it the message, at max_template_nesting + 2 links. The
    // raw pointer stays valid because each tree holds its templates through copy_of.
    for (int guard = 0; at && guard <= max_template_nesting + 1; ++guard) {
        const NodeDoc* worst = nullptr;
        for (const NodeDoc& n : at->nodes) {
            if (!n.copy_of) continue;
            // Strictly greater, so the first of several equal copies is named.
            const bool worse = !worst || (by_depth ? n.copy_of->nesting > worst->copy_of->nesting
                                                   : n.copy_of->expanded_objects > worst->copy_of->expanded_objects);
            if (worse) worst = &n;
        }
        if (!worst) break;
        chain += (chain.empty() ? "" : " -> ") + std::string("object \"") + worst->path + "\" copies \"" +
                 worst->copy_name + "\" (" + std::to_string(worst->copy_of->expanded_objects) + " objects)";
        at = worst->copy_of.get();
    }
    return chain;
}

}  // namespace

// Needs the finished node list, so it runs after reading. The totals are stored in the tree
// because trees that copy this one add them up instead of walking down into it.
void check_limits(Tree& tree, std::vector<std::string>& problems) {
    std::size_t objects = 0;
    int nesting = 0;
    for (const NodeDoc& n : tree.nodes) {
        // Each template's own count was checked when it was read, so the sum cannot overflow before
        // it passes the limit.
        objects += n.copy_of ? n.copy_of->expanded_objects : 1;
        // A tree without copies has nesting 0, and copying such a tree gives 1.
        if (n.copy_of) nesting = std::max(nesting, n.copy_of->nesting + 1);
        // Once over the limit the sum is held at one above it, which still fails the test below
        // and cannot grow from copy to copy.
        if (objects > max_expanded_objects) objects = max_expanded_objects + 1;
    }
    tree.expanded_objects = objects;
    tree.nesting = nesting;
    // Only one limit is reported per tree, with the object count taking precedence over depth.
    if (objects > max_expanded_objects) {
        tree.within_limits = false;
        // A flat tree has no chain of copies to blame.
        const std::string chain = costliest_chain(tree, false);
        problems.push_back(tree.file + ": more than " + std::to_string(max_expanded_objects) + " objects" +
                           (chain.empty() ? "" : " once its template copies are expanded: " + chain));
    } else if (nesting > max_template_nesting) {
        tree.within_limits = false;
        problems.push_back(tree.file + ": templates copied inside one another more than " +
                           std::to_string(max_template_nesting) + " deep: " + costliest_chain(tree, true));
    }
}

// Takes the document by value because reading empties it. A tree is returned even when problems
// were found, so the caller has to look at problems before using it.
std::shared_ptr<Tree> read_tree(const std::string& file, Value document, TreeForm form, AssetLookup& assets,
                                std::vector<std::string>& problems) {
    auto tree = std::make_shared<Tree>();
    tree->file = file;
    TreeReader reader(file, assets, problems, *tree);
    if (form == TreeForm::Scene)
        reader.read_scene(document);
    else
        reader.read_template(document);
    // Happens when the document is not an object, which read_node has also reported. A scene
    // without nodes is allowed.
    if (form == TreeForm::Template && tree->nodes.empty())
        problems.push_back(file + ": a template file holds one object");
    check_limits(*tree, problems);
    return tree;
}

}  // namespace eng
