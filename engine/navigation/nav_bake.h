#pragma once
// Navigation meshes baked with the content. A scene can need a mesh as authored and one with each of
// its switchable parts on (the level scene switches the chosen level's part on as it starts); the bake
// tool builds them all and stores their polygons beside the scene file (<scene>.nav, laid out as
// docs/navigation_bake.md says), each under the hash of the input it was built from. A load uses the
// baked mesh whose hash matches the scene's input instead of building it; a missing, stale or damaged
// bake only means the mesh is built as without one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/navigation/nav_mesh_builder.h"

namespace eng {

class Engine;
class Object;

// One mesh a scene can need: the scene as authored (part empty) or with one part switched on.
struct NavVariant {
    std::string part;  // path of the part switched on
    NavGeometry geometry;
};

// At most this many parts get a mesh of their own, so a scene of many parts cannot hold a load long.
constexpr std::size_t max_nav_parts = 16;

// The variants of a scene given as checked stand-ins: as authored, then with each inactive part (under
// active parents) that holds walkable ground switched on, in scene order. Variants without walkable
// ground are left out.
std::vector<NavVariant> nav_variants(const std::vector<const Object*>& objects);

// Hash of a mesh's whole input: the boxes' world corners and areas, the build settings and the
// builder's version. Equal input gives an equal hash on every run of the same build.
std::uint64_t nav_input_hash(const NavGeometry& geometry, const NavBuildSettings& settings);

struct NavBakeEntry {
    std::uint64_t input_hash = 0;
    std::string part;  // the variant's part, for people reading a check's output
    NavPolyData polys;  // no polygons: the input has nothing to walk on
    friend bool operator==(const NavBakeEntry&, const NavBakeEntry&) = default;
};

// The bake file's bytes.
std::string encode_nav_bake(const std::vector<NavBakeEntry>& entries);
// The entries of a bake file, or nullopt with error set: a wrong magic, version, size, count, index or
// checksum, a value that is not finite, or polygons that do not fit together are refused as a whole.
std::optional<std::vector<NavBakeEntry>> decode_nav_bake(std::string_view bytes, std::string& error);
// Why these polygons cannot be made into a mesh safely, or empty when they can.
std::string check_nav_polys(const NavPolyData& polys);

// The bake file of a scene file: the same folder and name, ending in .nav.
std::string nav_bake_path(const std::string& scene_file);

// Builds every variant of a scene file and writes its bake, or removes the bake of a scene without
// walkable ground. False with problems added when the scene cannot be read or a mesh not built or
// written; meshes says how many were baked.
bool bake_scene_navigation(Engine& engine, const std::string& scene_file, std::vector<std::string>& problems,
                           int& meshes);
// What is wrong with a scene file's bake: missing while the scene has walkable ground, present while it
// has none, damaged, or stale (a variant that has no mesh in it, a mesh no variant needs).
std::vector<std::string> nav_bake_problems(Engine& engine, const std::string& scene_file);

}  // namespace eng
