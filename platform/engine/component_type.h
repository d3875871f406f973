#pragma once
// The one declaration of a component kind: its name as scene files spell it, its fields with their
// defaults (the values a new instance has), and its named operations. Scene loading, delayed calls by
// name, send-by-name, bindings and tools all read this declaration.
//
// Every member is declared as one of three: a field (set by scene files, copied with the object), a
// run-time field (a documented value the code sets: tools read it, scene files do not set it, copies
// start from the default), or internal state (neither read nor set).
//
//   class GameManager : public eng::Component {
//   public:
//       static void describe(eng::TypeBuilder<GameManager>& t) {
//           t.name("GameManager");
//           t.field("playerHealth", &GameManager::playerHealth);
//           t.runtime("totalTarget", &GameManager::totalTarget);
//           t.runtime("instance", &GameManager::instance);   // a static: no member of the instance
//           t.state("listeners", &GameManager::listeners_);
//           t.op("CheckGameStatus", &GameManager::CheckGameStatus);
//       }
//       ...
//   };
//   eng::register_type<GameManager>();   // once, in the subsystem's registration list
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/portable.h"
#include "platform/engine/value.h"

namespace eng {

// Where a declared member sits in its class, so a check can tell whether every member was declared.
struct MemberLayout {
    std::size_t offset = 0;
    std::size_t size = 0;
    std::size_t align = 1;
};

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const Value&, FieldContext&, std::string& error)> read;
    std::function<Value(const Component&, const FieldContext*)> write;
    MemberLayout layout;
    // The field's type as tools name it ("float", "array of object", "GameplayController").
    std::string (*type_name)() = nullptr;
};

// A member that scene files do not set. A run-time field has a write (its value as a scene file would
// spell it) and a type name; internal state has neither. A static run-time field has an empty layout.
struct StateInfo {
    std::string name;
    MemberLayout layout;
    std::function<Value(const Component&, const FieldContext*)> write;
    std::string (*type_name)() = nullptr;
    bool is_static = false;

    bool runtime() const { return static_cast<bool>(write); }
};

// The kinds of single argument an operation can take.
enum class ArgKind { None, Bool, Int, Float, String, Object };

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Converts the argument (int and float convert into each other), calls, and reports whether it could.
    std::function<bool(Component&, const Value&, std::string& error)> call;
    // The member function of an operation without argument, for Component::invoke(&T::f, delay).
    std::any member;
};

// A field a tool can read: a scene-set field or a run-time one.
struct ReadableField {
    const std::string* name;
    std::string (*type_name)();
    const std::function<Value(const Component&, const FieldContext*)>* write;
    bool scene_sets;
};

struct ComponentType {
    std::string name;
    std::type_index cpp_type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;
    std::uint32_t hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<StateInfo> state;
    std::vector<OperationInfo> operations;
    // The bytes of the class past its Component base, [members_begin, members_end): every member in
    // there is declared as a field or as state.
    std::size_t members_begin = 0;
    std::size_t members_end = 0;

    const FieldInfo* field(std::string_view n) const;
    // A run-time field by name (internal state is not found).
    const StateInfo* runtime_field(std::string_view n) const;
    // Every field a tool can read: the scene-set fields, then the run-time ones, each in declaration order.
    std::vector<ReadableField> readable_fields() const;
    const OperationInfo* operation(std::string_view n) const;
};

namespace detail {
bool convert_arg(ArgKind kind, const Value& v, std::string& error);
Object* resolve_arg_object(Component& c, const Value& v, std::string& error);
void start_operation_routine(Component& c, Routine r);

// Data member pointers are plain offsets in the Itanium C++ ABI, which every compiler we build with uses.
template <class T, class M>
MemberLayout layout_of(M T::*member) {
    static_assert(sizeof(member) == sizeof(std::ptrdiff_t));
    return {static_cast<std::size_t>(eng::bit_cast<std::ptrdiff_t>(member)), sizeof(M), alignof(M)};
}

// Where members of a class derived from T would start: the end of T's own data (a derived class's
// members may sit in T's tail padding, so sizeof(T) would hide a trailing small member).
template <class T>
std::size_t data_end() {
    if constexpr (std::is_final_v<T>) {
        return sizeof(T);
    } else {
        struct Probe : T {
            char probe_byte;
        };
        return static_cast<std::size_t>(eng::bit_cast<std::ptrdiff_t>(&Probe::probe_byte));
    }
}

template <class A>
constexpr ArgKind arg_kind_of() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::String;
    else if constexpr (std::is_same_v<D, Object*>) return ArgKind::Object;
    else static_assert(sizeof(D) == 0, "operations take no argument or one bool, int, float, string or Object*");
}

template <class A>
std::remove_cvref_t<A> arg_from(Component& c, const Value& v, std::string& error) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return v.as_bool();
    else if constexpr (std::is_integral_v<D>) return static_cast<D>(v.as_int());
    else if constexpr (std::is_floating_point_v<D>) return static_cast<D>(v.as_double());
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return D(v.as_string());
    else return resolve_arg_object(c, v, error);
}

template <class T, class R>
void finish_call(T& self, R&& result) {
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, Routine>) start_operation_routine(self, std::move(result));
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : t_(t) {}

    TypeBuilder& name(std::string n) {
        t_.name = std::move(n);
        return *this;
    }

    template <class M>
    TypeBuilder& field(std::string n, M T::*member) {
        t_.fields.push_back({std::move(n),
                             [member](Component& c, const Value& v, FieldContext& ctx, std::string& e) {
                                 return Codec<M>::read(v, static_cast<T&>(c).*member, ctx, e);
                             },
                             [member](const Component& c, const FieldContext* ctx) {
                                 return Codec<M>::write(static_cast<const T&>(c).*member, ctx);
                             },
                             detail::layout_of(member), &Codec<M>::type_name});
        return *this;
    }

    // Declares a documented field that the code sets at run time: tools read it as a scene file would
    // spell it; scene files cannot set it and copies of the object start from its default.
    template <class M>
    TypeBuilder& runtime(std::string n, M T::*member) {
        static_assert(Writable<M>, "a run-time field needs a codec that writes it");
        t_.state.push_back({std::move(n), detail::layout_of(member),
                            [member](const Component& c, const FieldContext* ctx) {
                                return Codec<M>::write(static_cast<const T&>(c).*member, ctx);
                            },
                            &Codec<M>::type_name});
        return *this;
    }
    // The same for a static of the class (one value for every instance), given by its address.
    template <class M>
    TypeBuilder& runtime(std::string n, M* variable) {
        static_assert(Writable<M>, "a run-time field needs a codec that writes it");
        t_.state.push_back({std::move(n), {},
                            [variable](const Component&, const FieldContext* ctx) { return Codec<M>::write(*variable, ctx); },
                            &Codec<M>::type_name, true});
        return *this;
    }

    // Declares an interface the class implements beside its component base (one of the game's shared
    // interfaces, found with the typed look-up), so that the declaration accounts for the bytes that
    // base takes. The interface holds no data of its own.
    template <class I>
    TypeBuilder& implements(std::string interface_name) {
        static_assert(std::is_base_of_v<I, T> && std::is_polymorphic_v<I>);
        const T probe{};
        const auto* whole = reinterpret_cast<const char*>(&probe);
        const auto* part = reinterpret_cast<const char*>(static_cast<const I*>(&probe));
        t_.state.push_back({"(implements " + std::move(interface_name) + ")",
                            {static_cast<std::size_t>(part - whole), sizeof(I), alignof(I)}});
        return *this;
    }

    // Declares a member that scene files do not set (listeners, caches, the state of a run), so that
    // the declaration still accounts for every member of the class.
    template <class M>
    TypeBuilder& state(std::string n, M T::*member) {
        t_.state.push_back({std::move(n), detail::layout_of(member)});
        return *this;
    }

    // An operation taking no argument; it may return a Routine, which is then started on the component.
    template <class R>
    TypeBuilder& op(std::string n, R (T::*fn)()) {
        t_.operations.push_back({std::move(n), ArgKind::None,
                                 [fn](Component& c, const Value&, std::string&) {
                                     T& self = static_cast<T&>(c);
                                     if constexpr (std::is_void_v<R>) (self.*fn)();
                                     else detail::finish_call(self, (self.*fn)());
                                     return true;
                                 },
                                 fn});
        return *this;
    }

    template <class R, class A>
    TypeBuilder& op(std::string n, R (T::*fn)(A)) {
        constexpr ArgKind kind = detail::arg_kind_of<A>();
        t_.operations.push_back({std::move(n), kind, [fn](Component& c, const Value& v, std::string& e) {
                                     if (!detail::convert_arg(kind, v, e)) return false;
                                     T& self = static_cast<T&>(c);
                                     auto arg = detail::arg_from<A>(c, v, e);
                                     if constexpr (kind == ArgKind::Object)
                                         if (!arg) return false;
                                     if constexpr (std::is_void_v<R>) (self.*fn)(arg);
                                     else detail::finish_call(self, (self.*fn)(arg));
                                     return true;
                                 }});
        return *this;
    }

private:
    ComponentType& t_;
};

// Every registered component kind, by scene-file name and by C++ type.
class Registry {
public:
    static Registry& global();

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index cpp_type) const;
    const std::vector<std::unique_ptr<ComponentType>>& types() const { return types_; }

    // Adds a kind; registering the same C++ type again returns the existing declaration.
    const ComponentType& add(std::unique_ptr<ComponentType> t);

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, const ComponentType*> by_name_;
    std::unordered_map<std::type_index, const ComponentType*> by_type_;
};

namespace detail {
// The names of the registered kinds whose components are a Base (for an interface or a base class).
std::string kind_names_where(const std::function<bool(const Component&)>& is_one);
}  // namespace detail

template <class T>
std::string kind_names_of() {
    if (const ComponentType* t = Registry::global().find(std::type_index(typeid(T)))) return t->name;
    return detail::kind_names_where([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
}

// A component held by value inside another (a controller that lives attached to no object): shown as
// the map of its readable fields. Run-time only.
template <class T>
struct Codec<T, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Value write(const T& c, const FieldContext* ctx) {
        Value::Map m;
        if (const ComponentType* t = Registry::global().find(std::type_index(typeid(T))))
            for (const ReadableField& f : t->readable_fields()) m.emplace_back(*f.name, (*f.write)(c, ctx));
        return m;
    }
    static std::string type_name() { return kind_names_of<T>(); }
};

template <class T>
const ComponentType& register_type() {
    if (auto* existing = Registry::global().find(std::type_index(typeid(T)))) return *existing;
    auto t = std::make_unique<ComponentType>();
    t->cpp_type = std::type_index(typeid(T));
    t->create = [] { return std::unique_ptr<Component>(new T()); };
    t->hooks = hooks_of<T>();
    t->members_begin = detail::data_end<Component>();
    t->members_end = detail::data_end<T>();
    TypeBuilder<T> b(*t);
    T::describe(b);
    return Registry::global().add(std::move(t));
}

}  // namespace eng
