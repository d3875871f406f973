/*
 * Keeps one shared list of asset kinds and searches it in order, by name or by C++ type. Kinds
 * must be registered before an asset index is read, since the loader looks up each kind name here.
 */
#include "engine/scene/asset_kinds.h"

#include "platform/engine/animation.h"
#include "platform/engine/audio.h"
#include "platform/engine/template.h"
#include "platform/engine/ui.h"

namespace eng {

AssetKinds& AssetKinds::global() {
    static AssetKinds kinds;
    return kinds;
}

void AssetKinds::add(AssetKind kind) {
    for (auto& k : kinds_)
        if (k.name == kind.name) {
            k = std::move(kind);
            return;
        }
    // Growing the vector can move its elements, so pointers returned by find must not be kept
    // across an add.
    kinds_.push_back(std::move(kind));
}

const AssetKind* AssetKinds::find(std::string_view name) const {
    for (auto& k : kinds_)
        if (k.name == name) return &k;
    return nullptr;
}

const AssetKind* AssetKinds::find(std::type_index type) const {
    for (auto& k : kinds_)
        if (k.type == type) return &k;
    return nullptr;
}

void register_engine_asset_kinds() {
    auto& kinds = AssetKinds::global();
    kinds.add<AudioClip>("AudioClip");
    kinds.add<Sprite>("Sprite");
    kinds.add<AnimatorData>("AnimatorData");
}

std::string asset_kind_name(std::type_index type) {
    // Templates are not registered as a kind, so they are named before the list is searched.
    if (type == std::type_index(typeid(Template))) return "Template";
    if (auto* k = AssetKinds::global().find(type)) return k->name;
    return "asset";
}

}  // namespace eng
