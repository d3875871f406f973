#include "engine/scene/tree_builder.h"
#include "engine/access.h"

#include "engine/scene/asset_kinds.h"
#include "engine/value_checks.h"
#include "platform/engine/engine.h"

namespace eng {

// Route {3, 2} is object 2 of the copy made at node 3. The route must not be empty, since its last
// step is read unchecked; a step that is not a built copy, or a last index out of range, gives
// nullptr.
Object* BuiltTree::object_at(const NodeRoute& route) const {
    const BuiltTree* at = this;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        auto it = at->copies.find(route[i]);
        if (it == at->copies.end()) return nullptr;
        at = it->second.get();
    }
    auto n = static_cast<std::size_t>(route.back());
    return n < at->objects.size() ? at->objects[n] : nullptr;
}

Object* EngineMaker::make(const std::string& name, Object* parent) { return engine_.create_object(name, parent); }

Component* EngineMaker::add(Object& object, const ComponentType& type) { return object.add_component(type); }

void EngineMaker::set_active(Object& object, bool active) { object.set_active(active); }

DetachedMaker::~DetachedMaker() {
    // Children are owned here, not by their parents; unlink so no destructor follows a freed parent.
    for (auto& o : owned_) {
        // Members are destroyed after this body, so every link is gone before the first object is
        // freed.
        EngineAccess::children(*o).clear();
        EngineAccess::set_parent(*o, nullptr);
    }
}

Object* DetachedMaker::make(const std::string& name, Object* parent) {
    owned_.push_back(std::make_unique<Object>(engine_, name, 0));
    // owned_ may reallocate as it grows, but the objects stay where they are, so the pointers in
    // BuiltTree and in the parent links hold.
    Object* o = owned_.back().get();
    if (parent) {
        EngineAccess::children(*parent).push_back(o);
        EngineAccess::set_parent(*o, parent);
    }
    return o;
}

Component* DetachedMaker::add(Object& object, const ComponentType& type) {
    auto c = type.create();
    Component* raw = c.get();
    EngineAccess::attach(*raw, &object, &type, type.hooks);
    EngineAccess::components(object).push_back(std::move(c));
    return raw;
}

// Both flags take the authored value; the parent's activity is not consulted.
void DetachedMaker::set_active(Object& object, bool active) { EngineAccess::set_active_flags(object, active, active); }

std::shared_ptr<const void> StoreLookup::find(std::type_index kind, const std::string& name, std::string& error) {
    auto found = store_.find(kind, name);
    if (!found) error = "no " + asset_kind_name(kind) + " named \"" + name + "\"";
    return found;
}

void make_objects(const Tree& tree, ObjectMaker& maker, BuiltTree& out, Object* parent, const NodeDoc* root) {
    out.objects.assign(tree.nodes.size(), nullptr);
    out.components.assign(tree.nodes.size(), {});
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const NodeDoc& n = tree.nodes[i];
        // In a copy the root takes its name, tag, layer, transform and activity from the node that
        // placed it, but its components still come from the template.
        const NodeDoc& props = (root && i == 0) ? *root : n;
        // Parents have lower indices than their children, so the parent's object already exists
        // here.
        Object* under = n.parent >= 0 ? out.objects[static_cast<std::size_t>(n.parent)] : parent;
        if (n.copy_of) {
            auto copy = std::make_unique<BuiltTree>();
            // props is handed on, so the outermost placement wins: if a scene's "Boss" copies a
            // template whose root is itself a copy, the object finally made is named "Boss".
            make_objects(*n.copy_of, maker, *copy, under, &props);
            // A copy node makes no object besides its template's root, so both trees point to the
            // same one. Its own components entry stays empty.
            out.objects[i] = copy->objects.front();
            out.copies[static_cast<int>(i)] = std::move(copy);
            continue;
        }
        Object* o = maker.make(props.name, under);
        o->set_tag(props.tag);
        o->set_layer(props.layer);
        o->set_local_position(props.position);
        o->set_local_rotation(props.rotation);
        o->set_local_scale(props.scale);
        out.objects[i] = o;
        for (const ComponentDoc& c : n.components) {
            Component* made = maker.add(*o, *c.type);
            made->set_enabled(c.enabled);
            out.components[i].push_back(made);
        }
    }
    // Activity last, so children were made under active parents and now follow them.
    for (std::size_t i = 0; i < tree.nodes.size(); ++i)
        if (!tree.nodes[i].copy_of)
            maker.set_active(*out.objects[i], ((root && i == 0) ? *root : tree.nodes[i]).active);
}

namespace {

// References resolve inside the tree being built; assets by name.
class TreeContext final : public FieldContext {
public:
    TreeContext(const Tree& tree, const BuiltTree& built, AssetLookup& assets)
        : tree_(tree), built_(built), assets_(assets) {}

    Object* resolve_object(const Value& ref, std::string& error) override {
        NodeRoute route;
        if (!resolve_reference(tree_, ref, route, error)) return nullptr;
        Object* o = built_.object_at(route);
        if (!o) error = "reference to an object that was not built";
        return o;
    }
    std::shared_ptr<const void> resolve_asset(std::type_index kind, const Value& ref, std::string& error) override {
        if (!ref.is_string()) {
            error = "expected the name of a " + asset_kind_name(kind) + ", got " + ref.kind_name();
            return nullptr;
        }
        return assets_.find(kind, ref.as_string(), error);
    }

private:
    const Tree& tree_;
    const BuiltTree& built_;
    AssetLookup& assets_;
};

// Nested parts of a codec's message ("[2].reward: expected integer") become part of the field's name.
std::string field_problem(const std::string& file, const std::string& path, const ComponentType& type,
                          const std::string& field, const std::string& error) {
    // For field "quests" and the error "[2].reward: expected integer", the name becomes
    // "quests[2].reward" and the message "expected integer". Without a ": " the whole error joins
    // the name and the message is "invalid value".
    std::string name = field, what = error;
    if (!what.empty() && (what.front() == '[' || what.front() == '.')) {
        auto colon = what.find(": ");
        name += colon == std::string::npos ? what : what.substr(0, colon);
        what = colon == std::string::npos ? "invalid value" : what.substr(colon + 2);
    }
    return problem_place(file, path, &type, name) + ": " + what;
}

void read_values(const std::vector<FieldValue>& values, Component& c, FieldContext& ctx, const std::string& file,
                 const std::string& path, const std::function<void(std::string)>& report) {
    for (const FieldValue& fv : values) {
        std::string error;
        if (!fv.field->read(c, fv.value, ctx, error))
            report(field_problem(file, path, *c.type(), fv.field->name, error));
    }
    // Runs after the loop, so the check sees the fields together, and it runs even when one of
    // them could not be read.
    if (const ValueCheck* check = value_check(*c.type()))
        if (std::string problem = (*check)(c); !problem.empty())
            report(problem_place(file, path, c.type()) + " " + problem);
}

}  // namespace

void apply_fields(const Tree& tree, const BuiltTree& built, AssetLookup& assets, bool into_copies,
                  const std::function<void(std::string)>& report) {
    // Each level of copies has a context of its own, so a template's references stay inside that
    // copy, while overrides are read with the context of the outer tree and can name its objects.
    TreeContext ctx(tree, built, assets);
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const NodeDoc& n = tree.nodes[i];
        if (!n.copy_of) {
            for (std::size_t k = 0; k < n.components.size(); ++k)
                read_values(n.components[k].fields, *built.components[i][k], ctx, tree.file, n.path, report);
            continue;
        }
        const BuiltTree& copy = *built.copies.at(static_cast<int>(i));
        // The template's values must go in before the overrides, or they would replace them: with
        // 5 in the template and 8 in the override, the component ends up with 8.
        if (into_copies) apply_fields(*n.copy_of, copy, assets, true, report);
        for (const OverrideDoc& o : n.overrides) {
            // The reader found both indices in this template's own tree, and make_objects kept
            // that numbering, so they are used without a range check.
            Component* target =
                copy.components[static_cast<std::size_t>(o.node)][static_cast<std::size_t>(o.component)];
            read_values(o.fields, *target, ctx, tree.file, o.object.empty() ? n.path : n.path + "/" + o.object, report);
        }
    }
}

std::vector<std::string> check_fields(Engine& engine, const Tree& tree, AssetLookup& assets,
                                      const std::function<void(const BuiltTree&)>& inspect) {
    std::vector<std::string> problems;
    if (!tree.within_limits) return problems;  // already refused, and too large to build even as stand-ins
    DetachedMaker maker(engine);
    // Holds plain pointers to objects that maker owns. Both end with this call, so inspect must
    // not keep any of them.
    BuiltTree built;
    make_objects(tree, maker, built, nullptr);
    apply_fields(tree, built, assets, false, [&](std::string p) { problems.push_back(std::move(p)); });
    if (problems.empty() && inspect) inspect(built);
    return problems;
}

}  // namespace eng
