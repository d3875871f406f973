#pragma once
// A tree of plain data: the form in which scene files, bindings and tools hand values to components.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

class Value {
public:
    using Array = std::vector<Value>;
    using Map = std::vector<std::pair<std::string, Value>>;  // keeps the authored order

    Value() = default;
    Value(bool b) : data_(b) {}
    Value(int i) : data_(std::int64_t{i}) {}
    Value(std::int64_t i) : data_(i) {}
    Value(float f) : data_(double{f}) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Map m) : data_(std::move(m)) {}

    bool is_null() const { return std::holds_alternative<std::monostate>(data_); }
    bool is_bool() const { return std::holds_alternative<bool>(data_); }
    bool is_int() const { return std::holds_alternative<std::int64_t>(data_); }
    bool is_number() const { return is_int() || std::holds_alternative<double>(data_); }
    bool is_string() const { return std::holds_alternative<std::string>(data_); }
    bool is_array() const { return std::holds_alternative<Array>(data_); }
    bool is_map() const { return std::holds_alternative<Map>(data_); }

    // Accessors assume the matching is_*() holds; numbers convert between integer and real.
    bool as_bool() const { return std::get<bool>(data_); }
    std::int64_t as_int() const {
        return is_int() ? std::get<std::int64_t>(data_) : static_cast<std::int64_t>(std::get<double>(data_));
    }
    double as_double() const {
        return is_int() ? static_cast<double>(std::get<std::int64_t>(data_)) : std::get<double>(data_);
    }
    const std::string& as_string() const { return std::get<std::string>(data_); }
    const Array& as_array() const { return std::get<Array>(data_); }
    Array& as_array() { return std::get<Array>(data_); }
    const Map& as_map() const { return std::get<Map>(data_); }
    Map& as_map() { return std::get<Map>(data_); }

    // Member of a map by key, or nullptr (also when this is not a map).
    const Value* find(std::string_view key) const {
        if (!is_map()) return nullptr;
        for (auto& [k, v] : as_map())
            if (k == key) return &v;
        return nullptr;
    }
    // Short name of the held kind, for error messages: "null", "bool", "number", "string", "array", "object".
    const char* kind_name() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Map> data_;
};

}  // namespace eng
