// The navigation mesh of a scene being loaded in the background, built on the loading worker from the
// scene's checked stand-ins. The live navigation takes it at its next rebuild if the live input turns
// out the same (objects kept across loads, or build settings changed since, make it build afresh).
#include "engine/navigation/navigation_impl.h"

namespace eng {

namespace {
bool active_up_the_tree(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (!p->active_self()) return false;
    return true;
}

std::function<void(Engine&)> prepare_navigation(const std::vector<const Object*>& objects) {
    std::vector<NavSurface*> surfaces;
    std::vector<NavObstacle*> obstacles;
    for (const Object* o : objects) {
        if (!active_up_the_tree(*o)) continue;
        for (auto* s : o->get_components<NavSurface>()) surfaces.push_back(s);
        for (auto* b : o->get_components<NavObstacle>()) obstacles.push_back(b);
    }
    if (surfaces.empty()) return {};
    auto ahead = std::make_shared<PrebuiltNavMesh>();
    // Left-out boxes are reported by the live rebuild, on the main thread.
    ahead->geometry = collect_nav_geometry(surfaces, obstacles, [](const std::string&) {});
    std::string error;
    ahead->mesh = build_nav_mesh(ahead->geometry, ahead->settings, ahead->polygons, error);
    if (!ahead->mesh) return {};
    return [ahead](Engine& engine) { navigation(engine).impl().prebuilt = std::make_unique<PrebuiltNavMesh>(std::move(*ahead)); };
}
}  // namespace

void register_navigation_preparer() {
    static bool added = false;
    if (added) return;
    added = true;
    add_scene_preparer(prepare_navigation);
}

}  // namespace eng
