// The navigation meshes of a scene being loaded in the background, made ready on the loading worker
// from the scene's checked stand-ins. Baked meshes (nav_bake.h) are read and checked for every
// variant the scene can need; of what is not baked only the scene as authored is built ahead, since
// which part its start switches on (if any) is known only once it runs: that part's mesh is built when
// it is switched on. The live navigation takes the mesh whose input hash matches at each rebuild.
#include <filesystem>

#include "engine/navigation/nav_bake.h"
#include "engine/navigation/navigation_impl.h"
#include "platform/engine/json.h"

namespace eng {

namespace {

struct ReadyMeshes {
    std::vector<PreparedNavMesh> meshes;
    std::string bake_file;   // set when the scene has a bake that could be read
    std::string refusal;     // why a bake that is there was not used
};

std::function<void(Engine&)> prepare_navigation(const std::string& scene_file, const std::vector<const Object*>& objects) {
    auto ready = std::make_shared<ReadyMeshes>();
    const std::vector<NavVariant> variants = nav_variants(objects);
    std::vector<NavBakeEntry> baked;
    const std::string bake = nav_bake_path(scene_file);
    std::error_code ec;
    if (!variants.empty() && std::filesystem::exists(bake, ec)) {
        std::string error;
        auto bytes = read_text_file(bake, error);
        std::optional<std::vector<NavBakeEntry>> entries;
        if (bytes) entries = decode_nav_bake(*bytes, error);
        if (entries) {
            baked = std::move(*entries);
            ready->bake_file = bake;
        } else {
            ready->refusal = "navigation bake \"" + bake + "\" refused: " + error + "; its meshes are built instead";
        }
    }
    const NavBuildSettings settings;  // what the live navigation builds with unless told otherwise
    for (const NavVariant& v : variants) {
        PreparedNavMesh mesh{nav_input_hash(v.geometry, settings), nullptr, nullptr, 0};
        for (NavBakeEntry& e : baked)
            if (e.input_hash == mesh.input_hash && !mesh.baked)
                mesh.baked = std::make_shared<const NavPolyData>(std::move(e.polys));
        if (!mesh.baked && v.part.empty()) {
            std::string error;  // a failed build is built and reported again by the live rebuild
            mesh.built = build_nav_mesh(v.geometry, settings, mesh.polygons, error);
        }
        if (mesh.baked || mesh.built) ready->meshes.push_back(std::move(mesh));
    }
    return [ready](Engine& engine) {
        // A scene without ground leaves a navigation it does not use alone, but not what an earlier one left.
        Navigation* nav = ready->meshes.empty() && ready->refusal.empty() ? engine.system<Navigation>() : &navigation(engine);
        if (!nav) return;
        auto& impl = nav->impl();
        impl.prepared = std::move(ready->meshes);
        impl.bake_file = ready->bake_file;
        if (!ready->refusal.empty()) engine.log().warning(ready->refusal);
    };
}

}  // namespace

void register_navigation_preparer() {
    static bool added = false;
    if (added) return;
    added = true;
    add_scene_preparer(prepare_navigation);
}

}  // namespace eng
