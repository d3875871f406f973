#pragma once
// What the gun store sells, by item id: the ownership flag a purchase or a grant sets to 1 and the tag
// of the buy controls hidden once the item is owned.
#include <string_view>

namespace game {

struct StoreItem {
    const char* id;
    const char* key;
    const char* tag;
};

inline constexpr StoreItem store_items[] = {
    {"shotgun", "Shotgun", "gun1"},        {"mp5", "MP5", "gun2"},
    {"ak47", "AK47", "gun3"},              {"m4rifle", "M4Rifle", "gun4"},
    {"sniperrifle", "SniperRifle", "gun5"}, {"grenades", "Grenades", "gun6"},
    {"unlock_guns", "UnlockAllGuns", "gun7"},
};

// The item of an id (exact, case-sensitive), or nullptr.
inline const StoreItem* find_store_item(std::string_view id) {
    for (const StoreItem& i : store_items)
        if (id == i.id) return &i;
    return nullptr;
}

}  // namespace game
