/*
 * Keeps one description for each C++ component type, finds it by name or by type, and checks
 * argument values before an operation uses them. The registry's types_ list owns the descriptions;
 * both lookup maps hold plain pointers into it, which stay good when the list grows because each
 * description has its own allocation. The detail functions don't change the registry: they check a
 * Value, find the object it names or word a message.
 */
#include <cmath>
#include <limits>

#include "engine/internals.h"
#include "platform/engine/component_type.h"

namespace eng {

const FieldInfo* ComponentType::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const StateInfo* ComponentType::runtime_field(std::string_view n) const {
    for (auto& s : state)
        if (s.runtime() && s.name == n) return &s;
    return nullptr;
}

// The entries point at names and write functions inside this type, so they are good only while
// fields and state stay unchanged. The last member is true for fields and false for runtime state.
std::vector<ReadableField> ComponentType::readable_fields() const {
    std::vector<ReadableField> out;
    for (auto& f : fields) out.push_back({&f.name, f.type_name, &f.write, true});
    for (auto& s : state)
        if (s.runtime()) out.push_back({&s.name, s.type_name, &s.write, false});
    return out;
}

const OperationInfo* ComponentType::operation(std::string_view n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

Registry& Registry::global() {
    static Registry r;
    return r;
}

const ComponentType* Registry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const ComponentType* Registry::find(std::type_index cpp_type) const {
    auto it = by_type_.find(cpp_type);
    return it == by_type_.end() ? nullptr : it->second;
}

const ComponentType& Registry::add(std::unique_ptr<ComponentType> t) {
    // A second registration of the same C++ type gets the first description back and the new one
    // is destroyed, so references given out earlier stay valid.
    if (auto* existing = find(t->cpp_type)) return *existing;
    const ComponentType* raw = t.get();
    types_.push_back(std::move(t));
    by_type_[raw->cpp_type] = raw;
    // Unlike the assignment above, emplace keeps an entry that is already there: if two C++ types
    // share a name, the name goes on finding the first.
    by_name_.emplace(raw->name, raw);
    return *raw;
}

Value FieldContext::object_ref(const Object* obj) const { return obj ? Value(obj->path()) : Value(); }

Value FieldContext::asset_ref(std::type_index, const std::shared_ptr<const void>&) const { return {}; }

namespace detail {

// Only checks: v stays as it is, and error is written only when the answer is false.
bool convert_arg(ArgKind kind, const Value& v, std::string& error) {
    switch (kind) {
        case ArgKind::None: return true;
        case ArgKind::Bool:
            if (v.is_bool()) return true;
            error = std::string("expected a bool argument, got ") + v.kind_name();
            return false;
        case ArgKind::Int:
            // Both int limits are exact as doubles. A NaN fails the comparisons and is reported as
            // out of range.
            if (v.is_number() && v.as_double() >= std::numeric_limits<int>::min() &&
                v.as_double() <= std::numeric_limits<int>::max())
                return true;
            error = v.is_number() ? "integer argument out of range" : std::string("expected a number argument, got ") + v.kind_name();
            return false;
        case ArgKind::Float:
            // The size test matters for values such as 1e39, which is finite as a double but
            // beyond the largest float.
            if (v.is_number() && std::isfinite(v.as_double()) && std::fabs(v.as_double()) <= std::numeric_limits<float>::max())
                return true;
            error = v.is_number() ? "number argument out of range" : std::string("expected a number argument, got ") + v.kind_name();
            return false;
        case ArgKind::String:
            if (v.is_string()) return true;
            error = std::string("expected a string argument, got ") + v.kind_name();
            return false;
        case ArgKind::Object:
            if (v.is_string()) return true;
            error = std::string("expected an object path argument, got ") + v.kind_name();
            return false;
    }
    return false;
}

// Expects v to be a string, which convert_arg checks for ArgKind::Object. Inactive objects are
// found too; null comes with error set.
Object* resolve_arg_object(Component& c, const Value& v, std::string& error) {
    Object* o = c.engine().find_including_inactive(v.as_string());
    if (!o) error = "no object \"" + v.as_string() + "\"";
    return o;
}

void start_operation_routine(Component& c, Routine r) { c.start_routine(std::move(r)); }

// Joins the matching kinds as "A or B", in registration order. Kinds without a create function are
// passed over, and with no match the answer is the plain word "component".
std::string kind_names_where(const std::function<bool(const Component&)>& is_one) {
    // One throwaway instance of each kind: asked only when a tool or a message names a type.
    std::string names;
    for (auto& t : Registry::global().types())
        if (t->create && is_one(*t->create())) names += (names.empty() ? "" : " or ") + t->name;
    return names.empty() ? "component" : names;
}

}  // namespace detail
}  // namespace eng
