#pragma once
// Named, shared, read-only assets (sound clips, pictures, animator data, templates), by kind and name.
// Scene files refer to assets by name; whoever loads the asset files fills this store first.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace eng {

class AssetStore {
public:
    void add(std::type_index kind, std::string name, std::shared_ptr<const void> asset) {
        assets_[{kind, std::move(name)}] = std::move(asset);
        ++revision_;
    }
    // Counts the additions: what was read against the store (a scene's template copies) is still right
    // while it stays the same.
    std::uint64_t revision() const { return revision_; }
    template <class T>
    void add(std::string name, std::shared_ptr<const T> asset) {
        add(std::type_index(typeid(T)), std::move(name), std::static_pointer_cast<const void>(std::move(asset)));
    }
    std::shared_ptr<const void> find(std::type_index kind, std::string_view name) const {
        auto it = assets_.find({kind, std::string(name)});
        return it == assets_.end() ? nullptr : it->second;
    }
    template <class T>
    std::shared_ptr<const T> find(std::string_view name) const {
        return std::static_pointer_cast<const T>(find(std::type_index(typeid(T)), name));
    }
    // The name under which an asset was added, or "" (for writing references back out).
    std::string name_of(std::type_index kind, const void* asset) const {
        for (auto& [key, a] : assets_)
            if (key.first == kind && a.get() == asset) return key.second;
        return {};
    }

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> assets_;
    std::uint64_t revision_ = 0;
};

}  // namespace eng
