#pragma once
// How component fields are read from and written to plain data (Value). A codec exists for numbers,
// booleans, strings, vectors, rotations, colours, enumerations with declared names, arrays, queues,
// records that describe their fields, optional values, references to objects and components, and shared
// assets. Each codec also names its type for tools and messages (type_name(): "float", "array of
// object", "GameplayController"). A few codecs only write: run-time values that scene files never set
// (a kit's handle), read by the driver and the scene_editor.
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/value.h"

namespace eng {

// What a codec needs from whoever is loading: turning authored references into live things.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // An object named by a path ("Canvas/Panel/Text") or an id ({"id": "..."}); nullptr with error set.
    virtual Object* resolve_object(const Value& ref, std::string& error) = 0;
    // An asset of the given kind named by the value; nullptr with error set.
    virtual std::shared_ptr<const void> resolve_asset(std::type_index kind, const Value& ref, std::string& error) = 0;
    // The authored form of a reference to obj, for writing fields back out.
    virtual Value object_ref(const Object* obj) const;
    virtual Value asset_ref(std::type_index kind, const std::shared_ptr<const void>& asset) const;
};

struct EnumName {
    std::string_view name;
    int value;
};

// Declares the names of an enumeration for scene files: found by argument-dependent lookup, e.g.
//   constexpr auto enum_names(GameState) { return std::array{eng::EnumName{"Gameplay", 0}, ...}; }
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { enum_names(e); };

template <class T>
struct RecordBuilder;

// A plain record type that lists its fields: static void describe(eng::RecordBuilder<T>&).
template <class T>
concept DescribedRecord = requires(RecordBuilder<T>& b) { T::describe(b); };

template <class T, class Enable = void>
struct Codec;  // static bool read(const Value&, T&, FieldContext&, std::string& error); static Value write(const T&, const FieldContext*);
               // static std::string type_name()

// Codecs that scene files can set (read), and those whose values tools can read (write).
template <class M>
concept SceneSettable = requires(const Value& v, M& m, FieldContext& c, std::string& e) { Codec<M>::read(v, m, c, e); };
template <class M>
concept Writable = requires(const M& m, const FieldContext* c) { Codec<M>::write(m, c); };

// The registered kind name of a component type, or, for an interface or base class, the registered
// kinds that are one ("GameplayController", "FpsLook or FpsAutoplay"); defined in component_type.h.
template <class T>
std::string kind_names_of();
// An asset kind's name, as messages use it: a registered kind ("AudioClip", "Sprite"), "Template", or
// "asset".
std::string asset_kind_name(std::type_index kind);

namespace detail {
inline bool type_error(std::string& error, const char* expected, const Value& got) {
    error = std::string("expected ") + expected + ", got " + got.kind_name();
    return false;
}
}  // namespace detail

// Plain data passed through as authored (constant arguments of bindings).
template <>
struct Codec<Value> {
    static bool read(const Value& v, Value& out, FieldContext&, std::string&) {
        out = v;
        return true;
    }
    static Value write(const Value& v, const FieldContext*) { return v; }
    static std::string type_name() { return "value"; }
};

template <>
struct Codec<bool> {
    static bool read(const Value& v, bool& out, FieldContext&, std::string& e) {
        if (!v.is_bool()) return detail::type_error(e, "bool", v);
        out = v.as_bool();
        return true;
    }
    static Value write(bool b, const FieldContext*) { return b; }
    static std::string type_name() { return "bool"; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(const Value& v, T& out, FieldContext&, std::string& e) {
        if (!v.is_number()) return detail::type_error(e, "integer", v);
        double d = v.as_double();
        if (d != std::floor(d)) {
            e = "expected integer, got a fraction";
            return false;
        }
        if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
            d > static_cast<double>(std::numeric_limits<T>::max())) {
            e = "integer out of range";
            return false;
        }
        out = static_cast<T>(v.as_int());
        return true;
    }
    static Value write(T i, const FieldContext*) { return Value(static_cast<std::int64_t>(i)); }
    static std::string type_name() { return "int"; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool read(const Value& v, T& out, FieldContext&, std::string& e) {
        if (!v.is_number()) return detail::type_error(e, "number", v);
        double d = v.as_double();
        // 1e39 is a finite double but no finite float.
        if (!std::isfinite(d) || !std::isfinite(static_cast<T>(d))) {
            e = "number is not finite";
            return false;
        }
        out = static_cast<T>(d);
        return true;
    }
    static Value write(T f, const FieldContext*) { return Value(static_cast<double>(f)); }
    static std::string type_name() { return "float"; }
};

template <>
struct Codec<std::string> {
    static bool read(const Value& v, std::string& out, FieldContext&, std::string& e) {
        if (!v.is_string()) return detail::type_error(e, "string", v);
        out = v.as_string();
        return true;
    }
    static Value write(const std::string& s, const FieldContext*) { return s; }
    static std::string type_name() { return "string"; }
};

namespace detail {
template <std::size_t N>
bool read_floats(const Value& v, std::array<float, N>& out, std::string& e) {
    if (!v.is_array() || v.as_array().size() != N) {
        e = "expected an array of " + std::to_string(N) + " numbers, got " + v.kind_name();
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        const Value& x = v.as_array()[i];
        if (!x.is_number() || !std::isfinite(static_cast<float>(x.as_double()))) {
            e = "expected an array of " + std::to_string(N) + " finite numbers";
            return false;
        }
        out[i] = static_cast<float>(x.as_double());
    }
    return true;
}
template <class... F>
Value floats(F... f) {
    return Value(Value::Array{Value(static_cast<double>(f))...});
}
}  // namespace detail

template <>
struct Codec<Vec2> {
    static bool read(const Value& v, Vec2& out, FieldContext&, std::string& e) {
        std::array<float, 2> a{};
        if (!detail::read_floats(v, a, e)) return false;
        out = {a[0], a[1]};
        return true;
    }
    static Value write(Vec2 v, const FieldContext*) { return detail::floats(v.x, v.y); }
    static std::string type_name() { return "vector2"; }
};

template <>
struct Codec<Vec3> {
    static bool read(const Value& v, Vec3& out, FieldContext&, std::string& e) {
        std::array<float, 3> a{};
        if (!detail::read_floats(v, a, e)) return false;
        out = {a[0], a[1], a[2]};
        return true;
    }
    static Value write(Vec3 v, const FieldContext*) { return detail::floats(v.x, v.y, v.z); }
    static std::string type_name() { return "vector3"; }
};

// Rotations are authored as Euler angles in degrees [x, y, z], or as a quaternion [x, y, z, w].
template <>
struct Codec<Quat> {
    static bool read(const Value& v, Quat& out, FieldContext&, std::string& e) {
        if (v.is_array() && v.as_array().size() == 4) {
            std::array<float, 4> a{};
            if (!detail::read_floats(v, a, e)) return false;
            out = Quat{a[0], a[1], a[2], a[3]}.normalized();
            return true;
        }
        std::array<float, 3> a{};
        if (!detail::read_floats(v, a, e)) return false;
        out = Quat::from_euler({a[0], a[1], a[2]});
        return true;
    }
    static Value write(Quat q, const FieldContext*) {
        Vec3 d = q.euler();
        return detail::floats(d.x, d.y, d.z);
    }
    static std::string type_name() { return "rotation"; }
};

// Colours are [r, g, b] or [r, g, b, a], each 0 to 1.
template <>
struct Codec<Color> {
    static bool read(const Value& v, Color& out, FieldContext&, std::string& e) {
        if (v.is_array() && v.as_array().size() == 3) {
            std::array<float, 3> a{};
            if (!detail::read_floats(v, a, e)) return false;
            out = {a[0], a[1], a[2], 1};
            return true;
        }
        std::array<float, 4> a{};
        if (!detail::read_floats(v, a, e)) return false;
        out = {a[0], a[1], a[2], a[3]};
        return true;
    }
    static Value write(Color c, const FieldContext*) { return detail::floats(c.r, c.g, c.b, c.a); }
    static std::string type_name() { return "color"; }
};

template <NamedEnum E>
struct Codec<E> {
    static bool read(const Value& v, E& out, FieldContext&, std::string& e) {
        auto names = enum_names(E{});
        if (v.is_string()) {
            for (auto& n : names)
                if (n.name == v.as_string()) {
                    out = static_cast<E>(n.value);
                    return true;
                }
            e = "unknown name \"" + v.as_string() + "\"; expected one of";
            for (auto& n : names) e += " " + std::string(n.name);
            return false;
        }
        if (v.is_int()) {
            for (auto& n : names)
                if (n.value == v.as_int()) {
                    out = static_cast<E>(n.value);
                    return true;
                }
            e = "value " + std::to_string(v.as_int()) + " is not one of the declared names";
            return false;
        }
        return detail::type_error(e, "name", v);
    }
    static Value write(E x, const FieldContext*) {
        for (auto& n : enum_names(E{}))
            if (n.value == static_cast<int>(x)) return std::string(n.name);
        return Value(static_cast<int>(x));
    }
    static std::string type_name() {
        std::string names;
        for (auto& n : enum_names(E{})) names += (names.empty() ? "one of " : ", ") + std::string(n.name);
        return names;
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static bool read(const Value& v, std::vector<T>& out, FieldContext& ctx, std::string& e) {
        if (!v.is_array()) return detail::type_error(e, "array", v);
        std::vector<T> items(v.as_array().size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            std::string inner;
            if (!Codec<T>::read(v.as_array()[i], items[i], ctx, inner)) {
                e = "[" + std::to_string(i) + "]" + (inner.starts_with(".") || inner.starts_with("[") ? "" : ": ") + inner;
                return false;
            }
        }
        out = std::move(items);  // all or nothing
        return true;
    }
    static Value write(const std::vector<T>& items, const FieldContext* ctx) {
        Value::Array a;
        a.reserve(items.size());
        for (auto& x : items) a.push_back(Codec<T>::write(x, ctx));
        return a;
    }
    static std::string type_name() { return "array of " + Codec<T>::type_name(); }
};

// A queue, head first; run-time only.
template <class T>
struct Codec<std::deque<T>> {
    static Value write(const std::deque<T>& items, const FieldContext* ctx) {
        Value::Array a;
        for (auto& x : items) a.push_back(Codec<T>::write(x, ctx));
        return a;
    }
    static std::string type_name() { return "queue of " + Codec<T>::type_name(); }
};

// An optional value: null when empty.
template <class T>
struct Codec<std::optional<T>> {
    static bool read(const Value& v, std::optional<T>& out, FieldContext& ctx, std::string& e)
        requires SceneSettable<T>
    {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        T x = out.value_or(T{});
        if (!Codec<T>::read(v, x, ctx, e)) return false;
        out = std::move(x);
        return true;
    }
    static Value write(const std::optional<T>& x, const FieldContext* ctx) { return x ? Codec<T>::write(*x, ctx) : Value(); }
    static std::string type_name() { return Codec<T>::type_name(); }
};

// A handle on something a kit made (a banner view, an ad): null when empty, else "held". Run-time only.
template <class T>
struct Codec<std::unique_ptr<T>> {
    static Value write(const std::unique_ptr<T>& p, const FieldContext*) { return p ? Value("held") : Value(); }
    static std::string type_name() { return "handle"; }
};

// References to scene objects: a path or an id; null for no object.
template <>
struct Codec<Ref<Object>> {
    static bool read(const Value& v, Ref<Object>& out, FieldContext& ctx, std::string& e) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        Object* o = ctx.resolve_object(v, e);
        if (!o) return false;
        out = o;
        return true;
    }
    static Value write(const Ref<Object>& r, const FieldContext* ctx) {
        return ctx && r ? ctx->object_ref(r.get()) : Value();
    }
    static std::string type_name() { return "object"; }
};

// References to a component: the object's reference; the first component of that kind on it.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool read(const Value& v, Ref<T>& out, FieldContext& ctx, std::string& e) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        Object* o = ctx.resolve_object(v, e);
        if (!o) return false;
        T* c = o->get_component<T>();
        if (!c) {
            e = "object \"" + o->path() + "\" has no component of the referenced kind";
            return false;
        }
        out = c;
        return true;
    }
    static Value write(const Ref<T>& r, const FieldContext* ctx) {
        return ctx && r ? ctx->object_ref(&r->object()) : Value();
    }
    static std::string type_name() { return kind_names_of<T>(); }
};

// Shared, read-only assets (sound clips, pictures, animator data, templates): by asset name.
template <class T>
struct Codec<std::shared_ptr<const T>> {
    static bool read(const Value& v, std::shared_ptr<const T>& out, FieldContext& ctx, std::string& e) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        auto p = ctx.resolve_asset(std::type_index(typeid(T)), v, e);
        if (!p) return false;
        out = std::static_pointer_cast<const T>(p);
        return true;
    }
    static Value write(const std::shared_ptr<const T>& p, const FieldContext* ctx) {
        return ctx && p ? ctx->asset_ref(std::type_index(typeid(T)), std::static_pointer_cast<const void>(p)) : Value();
    }
    static std::string type_name() { return asset_kind_name(std::type_index(typeid(T))); }
};

// A record's name and fields, in declaration order, each read through its own codec. A field whose
// codec only writes (a kit's handle) is shown and never set.
template <class R>
struct RecordBuilder {
    struct Field {
        std::string name;
        std::function<bool(const Value&, R&, FieldContext&, std::string&)> read;
        std::function<Value(const R&, const FieldContext*)> write;
        std::string (*type_name)() = nullptr;
    };
    std::string record_name = "record";
    std::vector<Field> fields;

    RecordBuilder& name(std::string n) {
        record_name = std::move(n);
        return *this;
    }

    template <class M>
    RecordBuilder& field(std::string name, M R::*member) {
        std::function<bool(const Value&, R&, FieldContext&, std::string&)> read;
        if constexpr (SceneSettable<M>)
            read = [member](const Value& v, R& r, FieldContext& c, std::string& e) { return Codec<M>::read(v, r.*member, c, e); };
        else
            read = [](const Value&, R&, FieldContext&, std::string& e) { return e = "set at run time, not by scene files", false; };
        fields.push_back({std::move(name), std::move(read),
                          [member](const R& r, const FieldContext* c) { return Codec<M>::write(r.*member, c); },
                          &Codec<M>::type_name});
        return *this;
    }
    static const RecordBuilder& get() {
        static const RecordBuilder b = [] {
            RecordBuilder x;
            R::describe(x);
            return x;
        }();
        return b;
    }
};

// Records are authored as maps; keys not given keep the record's defaults; unknown keys are errors.
// A record may also declare static bool check(const R&, std::string& error) for rules across its fields.
template <DescribedRecord R>
struct Codec<R> {
    static bool read(const Value& v, R& out, FieldContext& ctx, std::string& e) {
        if (!v.is_map()) return detail::type_error(e, "object", v);
        const auto& b = RecordBuilder<R>::get();
        R r = out;
        for (auto& [key, val] : v.as_map()) {
            const typename RecordBuilder<R>::Field* f = nullptr;
            for (auto& x : b.fields)
                if (x.name == key) f = &x;
            if (!f) {
                e = "." + key + ": unknown field";
                return false;
            }
            std::string inner;
            if (!f->read(val, r, ctx, inner)) {
                e = "." + key + (inner.starts_with(".") || inner.starts_with("[") ? "" : ": ") + inner;
                return false;
            }
        }
        if constexpr (requires(const R& x, std::string& s) { R::check(x, s); })
            if (!R::check(r, e)) return false;
        out = std::move(r);
        return true;
    }
    static Value write(const R& r, const FieldContext* ctx) {
        Value::Map m;
        for (auto& f : RecordBuilder<R>::get().fields) m.emplace_back(f.name, f.write(r, ctx));
        return m;
    }
    static std::string type_name() { return RecordBuilder<R>::get().record_name; }
};

}  // namespace eng
