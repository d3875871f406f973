#pragma once
// The kinds of asset that asset index files may list: the name a file uses for the kind, the C++ type
// fields hold, and how one asset is made from its data. Each engine service adds its own kinds.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/field_codec.h"
#include "platform/engine/value.h"

namespace eng {

struct AssetKind {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    // nullptr with error set when the data is not a valid asset of this kind.
    std::function<std::shared_ptr<const void>(const std::string& name, const Value& data, std::string& error)> parse;
};

class AssetKinds {
public:
    static AssetKinds& global();

    // Adds a kind whose type offers static std::shared_ptr<const T> parse(name, data, error).
    // Adding a name again replaces the earlier kind.
    template <class T>
    void add(std::string name) {
        add(AssetKind{std::move(name), std::type_index(typeid(T)),
                      [](const std::string& n, const Value& v, std::string& e) -> std::shared_ptr<const void> {
                          return T::parse(n, v, e);
                      }});
    }
    void add(AssetKind kind);

    const AssetKind* find(std::string_view name) const;
    const AssetKind* find(std::type_index type) const;
    const std::vector<AssetKind>& kinds() const { return kinds_; }

private:
    std::vector<AssetKind> kinds_;
};

// Clips, pictures and animator data; safe to call more than once.
void register_engine_asset_kinds();

}  // namespace eng
