// The navigation mesh of a scene being loaded in the background, built on the loading worker from the
// scene's checked stand-ins. Scenes often switch one of their parts on as they start (the level scene
// shows the chosen level's part), so besides the scene as authored a mesh is built for each inactive
// part holding walkable ground switched on. The live navigation takes the one built from exactly its
// input at its next rebuild; when none matches (objects kept across loads, build settings changed
// since, more than one part switched on) it builds afresh.
#include <unordered_set>

#include "engine/navigation/navigation_impl.h"

namespace eng {

namespace {
// At most this many variants are built ahead, so a scene of many parts cannot hold the worker long.
constexpr std::size_t max_variants = 16;

// Active up the tree, counting switched_on as active.
bool active_with(const Object& o, const Object* switched_on) {
    for (const Object* p = &o; p; p = p->parent())
        if (!p->active_self() && p != switched_on) return false;
    return true;
}

bool has_ground(const Object& o) { return !o.get_components<NavSurface>().empty(); }

PrebuiltNavMesh build_variant(const std::vector<const Object*>& objects, const Object* switched_on) {
    std::vector<NavSurface*> surfaces;
    std::vector<NavObstacle*> obstacles;
    for (const Object* o : objects) {
        if (!active_with(*o, switched_on)) continue;
        for (auto* s : o->get_components<NavSurface>()) surfaces.push_back(s);
        for (auto* b : o->get_components<NavObstacle>()) obstacles.push_back(b);
    }
    PrebuiltNavMesh ahead;
    if (surfaces.empty()) return ahead;
    // Left-out boxes are reported by the live rebuild, on the main thread.
    ahead.geometry = collect_nav_geometry(surfaces, obstacles, [](const std::string&) {});
    std::string error;
    ahead.mesh = build_nav_mesh(ahead.geometry, ahead.settings, ahead.polygons, error);
    return ahead;
}

std::function<void(Engine&)> prepare_navigation(const std::vector<const Object*>& objects) {
    // Parts that could be switched on: inactive themselves under active parents, with ground below.
    std::unordered_set<const Object*> above_ground;
    for (const Object* o : objects)
        if (has_ground(*o))
            for (const Object* p = o; p && above_ground.insert(p).second; p = p->parent()) {}
    std::vector<const Object*> parts;
    for (const Object* o : objects)
        if (!o->active_self() && above_ground.count(o) && (!o->parent() || active_with(*o->parent(), nullptr)) &&
            parts.size() < max_variants)
            parts.push_back(o);
    auto ahead = std::make_shared<std::vector<PrebuiltNavMesh>>();
    if (auto as_authored = build_variant(objects, nullptr); as_authored.mesh) ahead->push_back(std::move(as_authored));
    for (const Object* part : parts)
        if (auto variant = build_variant(objects, part); variant.mesh) ahead->push_back(std::move(variant));
    if (ahead->empty()) return {};
    return [ahead](Engine& engine) { navigation(engine).impl().prebuilt = std::move(*ahead); };
}
}  // namespace

void register_navigation_preparer() {
    static bool added = false;
    if (added) return;
    added = true;
    add_scene_preparer(prepare_navigation);
}

}  // namespace eng
