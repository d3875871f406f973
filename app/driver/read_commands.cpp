// Reading what the game shows: an object (whether it exists, its activity, pose, tag and layer, and
// what its widgets show), any declared field of a component, written as scene files spell it, the
// engine's counters and a navigation agent's path. Reading changes nothing in the game.
#include "app/driver/context.h"
#include "platform/engine/animation.h"
#include "platform/engine/audio.h"
#include "platform/engine/look.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics.h"
#include "platform/engine/component_type.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/ui.h"

namespace app::driver {

namespace {

// Writes object references as paths and assets by the names they were added under. Reading back is
// all the driver does, so it never resolves anything.
class ReadingContext final : public eng::FieldContext {
public:
    // Keeps a reference, not a copy, so the context must not outlive the engine. field() makes one
    // on its stack for a single call.
    explicit ReadingContext(eng::Engine& engine) : engine_(engine) {}
    eng::Object* resolve_object(const eng::Value&, std::string& error) override {
        error = "read only";
        return nullptr;
    }
    std::shared_ptr<const void> resolve_asset(std::type_index, const eng::Value&, std::string& error) override {
        error = "read only";
        return nullptr;
    }
    // A null asset and an asset whose name comes back empty both give the empty value, so an
    // answer does not tell "nothing set" from "set, but without a name".
    eng::Value asset_ref(std::type_index kind, const std::shared_ptr<const void>& asset) const override {
        std::string name = asset ? engine_.assets().name_of(kind, asset.get()) : std::string();
        return name.empty() ? eng::Value() : eng::Value(name);
    }

private:
    eng::Engine& engine_;
};

// Passes no context to the codec, so it suits plain values such as the vectors and colours it is
// used for here. Fields that may hold object or asset references are written through a
// ReadingContext in field() instead.
template <class T>
eng::Value written(const T& v) {
    return eng::Codec<T>::write(v, nullptr);
}

// The base layer's state, how far into it, and every parameter's value by its type.
eng::Value animator_state(const eng::Animator& a) {
    // Stays an empty map when the animator has no controller, so the "parameters" key is present
    // in either case.
    eng::Value::Map parameters;
    if (a.controller)
        for (auto& p : a.controller->parameters) {
            switch (p.type) {
                case eng::AnimatorParameterType::Float: parameters.emplace_back(p.name, a.get_float(p.name)); break;
                case eng::AnimatorParameterType::Int:
                    parameters.emplace_back(p.name, static_cast<std::int64_t>(a.get_integer(p.name)));
                    break;
                // A trigger shares the bool getter, so it comes out as true or false like a Bool
                // and the answer does not say which of the two it was.
                case eng::AnimatorParameterType::Bool:
                case eng::AnimatorParameterType::Trigger: parameters.emplace_back(p.name, a.get_bool(p.name)); break;
            }
        }
    // The state's name is asked for only when there is a controller; otherwise "state" holds the
    // empty value. The parameters are moved in last and must not be used after this.
    eng::Value::Map out{{"state", a.controller ? eng::Value(a.current_state_name()) : eng::Value()},
                        {"normalized_time", a.normalized_time()},
                        {"in_transition", a.is_in_transition()},
                        {"parameters", std::move(parameters)}};
    // Present only during a transition, so whoever uses the answer has to treat this key as
    // optional.
    if (a.is_in_transition()) out.emplace_back("next_state", a.next_state_name());
    return out;
}

eng::Value read(const Request& r, Context& ctx) {
    const std::string path = r.text("path");
    // A path that finds nothing is a normal answer here, {exists: false}, not a CommandError, so a
    // script can ask whether an object is there. Only a missing or empty "path" key is an error.
    const eng::Object* o = find_object(ctx, path);
    if (!o) return eng::Value::Map{{"exists", false}};

    eng::Value::Array kinds, children;
    eng::Value::Map enabled;
    // One pass fills both lists, so "components" and "enabled" cover the same components in the
    // same order. A component without a type has no name to list and is left out of both.
    for (auto& c : o->components())
        if (c->type()) {
            kinds.emplace_back(c->type()->name);
            enabled.emplace_back(c->type()->name, c->enabled());
        }
    // Children are given by name, not by path.
    for (const eng::Object* ch : o->children()) children.emplace_back(ch->name());
    eng::Value::Map out{{"exists", true},
                        {"path", o->path()},
                        {"active_self", o->active_self()},
                        {"active", o->active_in_hierarchy()},
                        {"position", written(o->position())},
                        {"rotation", written(o->euler_angles())},
                        {"tag", o->tag()},
                        {"layer", o->layer()},
                        {"components", std::move(kinds)},
                        {"enabled", std::move(enabled)},
                        {"children", std::move(children)}};
    // From here on a key is added only when the object carries that component. A missing "text"
    // therefore means there is no Text, while an empty string means a Text that shows nothing.
    if (auto* t = o->get_component<eng::Text>()) out.emplace_back("text", t->text);
    // The sprite is the one shown at the moment of reading, or the empty value when none is shown.
    if (auto* i = o->get_component<eng::Image>())
        out.emplace_back("image", eng::Value::Map{{"fill", i->fill_amount()},
                                                  {"color", written(i->color)},
                                                  {"sprite", i->shown_sprite() ? eng::Value(i->shown_sprite()->name) : eng::Value()}});
    if (auto* g = o->get_component<eng::CanvasGroup>())
        out.emplace_back("canvas_group", eng::Value::Map{{"alpha", g->alpha()},
                                                         {"interactable", g->interactable},
                                                         {"blocks_raycasts", g->blocks_raycasts}});
    if (auto* b = o->get_component<eng::Button>())
        out.emplace_back("button", eng::Value::Map{{"interactable", b->interactable}, {"accepts_clicks", b->accepts_clicks()}});
    if (auto* s = o->get_component<eng::Slider>())
        out.emplace_back("slider", eng::Value::Map{{"value", s->value()},
                                                   {"min", s->min_value()},
                                                   {"max", s->max_value()},
                                                   {"interactable", s->interactable}});
    if (auto* a = o->get_component<eng::Animator>()) out.emplace_back("animator", animator_state(*a));
    return out;
}

// Used only in error messages. Two fields a and b give "a, b"; a type without readable fields
// gives "none", so the message never ends in an empty list.
std::string field_names(const eng::ComponentType& type) {
    std::string names;
    for (const eng::ReadableField& f : type.readable_fields()) names += (names.empty() ? "" : ", ") + *f.name;
    return names.empty() ? "none" : names;
}

// Scene-set fields and the ones the game sets while it runs, alike.
eng::Value field(const Request& r, Context& ctx) {
    eng::Object& o = object_at(ctx, r);
    const std::string kind = r.text("component");
    const eng::Component* c = o.get_component(kind);
    // Names what the object does have, so a misspelt component can be corrected from the answer
    // alone.
    if (!c) throw CommandError("object \"" + o.path() + "\" has no " + kind + " (it has: " + kind_names(o) + ")");
    ReadingContext paths(ctx.engine());
    const auto fields = c->type()->readable_fields();
    // The shape of the answer depends on the request: without "field" it is a map of every
    // readable field by name, with it the bare value of that one field.
    if (!r.has("field")) {
        eng::Value::Map all;
        for (const eng::ReadableField& f : fields) all.emplace_back(*f.name, (*f.write)(*c, &paths));
        return all;
    }
    const std::string name = r.text("field");
    // The name has to match exactly, letter case included.
    for (const eng::ReadableField& f : fields)
        if (*f.name == name) return (*f.write)(*c, &paths);
    throw CommandError(kind + " has no field \"" + name + "\" (its fields: " + field_names(*c->type()) + ")");
}

// What the engine holds and runs now. Physics counts only once the scene has used physics.
eng::Value counters(const Request&, Context& ctx) {
    const eng::Engine& e = ctx.engine();
    std::int64_t active = 0, components = 0;
    // This pass takes in every object, inactive ones too, and each component whether enabled or
    // not.
    for (const eng::Object* o : e.objects()) {
        components += static_cast<std::int64_t>(o->components().size());
        if (o->active_in_hierarchy()) ++active;
    }
    // The second pass is narrower: the object must be active and not being destroyed, and the
    // component enabled. An inactive object with 3 components thus adds 3 to "components" and
    // nothing to these three counts.
    std::int64_t looks = 0, agents = 0, sounds = 0;
    for (const eng::Object* o : e.objects()) {
        if (!o->active_in_hierarchy() || o->destroying()) continue;
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            // The tests form one chain, so a component is counted at most once, under the first
            // type that matches. An audio source counts only while it is playing.
            if (dynamic_cast<const eng::Look*>(c.get())) ++looks;
            else if (dynamic_cast<const eng::NavAgent*>(c.get())) ++agents;
            else if (auto* s = dynamic_cast<const eng::AudioSource*>(c.get()); s && s->is_playing()) ++sounds;
        }
    }
    // Null when the engine has no physics system, which the two counts below report as 0.
    const eng::Physics* physics = e.system<eng::Physics>();
    return eng::Value::Map{{"objects", static_cast<std::int64_t>(e.objects().size())},
                           {"active_objects", active},
                           {"components", components},
                           {"looks", looks},
                           {"colliders", static_cast<std::int64_t>(physics ? physics->collider_count() : 0)},
                           {"bodies", static_cast<std::int64_t>(physics ? physics->body_count() : 0)},
                           {"nav_agents", agents},
                           {"sounds_playing", sounds}};
}

eng::Value agent(const Request& r, Context& ctx) {
    eng::Object& o = object_at(ctx, r);
    const auto* a = o.get_component<eng::NavAgent>();
    if (!a) throw CommandError("object \"" + o.path() + "\" has no NavAgent (it has: " + kind_names(o) + ")");
    // Stays empty when the agent has no corners to give, so "path" is always an array.
    eng::Value::Array corners;
    for (eng::Vec3 p : a->path_corners()) corners.push_back(written(p));
    // This "enabled" comes from is_active_and_enabled(), whereas the one in read() is the
    // component's own enabled() value, so the two commands can differ for the same agent.
    return eng::Value::Map{{"enabled", a->is_active_and_enabled()},
                           {"on_mesh", a->on_mesh()},
                           {"has_path", a->has_path()},
                           {"path_pending", a->path_pending()},
                           {"stopped", a->stopped()},
                           {"destination", written(a->destination())},
                           {"remaining_distance", a->remaining_distance()},
                           {"path", std::move(corners)},
                           {"speed", a->speed()},
                           {"velocity", written(a->velocity())},
                           {"desired_velocity", written(a->desired_velocity())}};
}

}  // namespace

// Each row gives a command's name, the keys it knows and its handler. A listed key is not always
// required: "field" is listed for field, whose handler also answers without it. A handler that
// starts reading a new key needs that key added to its row.
void add_read_commands(CommandTable& table) {
    table.push_back({"read", {"path"}, read});
    table.push_back({"field", {"path", "component", "field"}, field});
    table.push_back({"counters", {}, counters});
    table.push_back({"agent", {"path"}, agent});
}

}  // namespace app::driver
