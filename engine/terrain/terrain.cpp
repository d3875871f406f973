// The Terrain component, the library its heights come from, and the grid as triangles.
#include <algorithm>
#include <cmath>

#include "engine/terrain/terrain_reader.h"
#include "engine/terrain/terrains.h"
#include "engine/value_checks.h"
#include "platform/engine/engine.h"
#include "platform/engine/navigation.h"

namespace eng {

// One field shared by all callers, made on the first call: the smallest grid with a cell, at
// height 0, with the first layer holding the full share.
std::shared_ptr<const HeightField> HeightField::flat() {
    static const auto field = [] {
        auto f = std::make_shared<HeightField>();
        f->columns = f->rows = 2;
        f->heights.assign(4, 0.0f);
        f->shares.assign(4, {255, 0, 0, 0});
        return f;
    }();
    return field;
}

// Points go row by row, centred on the origin: 3 columns over a width of 10 lie at x -5, 0 and 5.
// A side with fewer than 2 points gives an empty mesh, which also keeps c - 1 and r - 1 from being
// 0 as divisors.
TerrainMesh terrain_mesh(const HeightField& field, Vec2 size) {
    TerrainMesh m;
    const int c = field.columns, r = field.rows;
    if (c < 2 || r < 2) return m;
    m.points.reserve(static_cast<std::size_t>(c) * r);
    for (int row = 0; row < r; ++row)
        for (int column = 0; column < c; ++column)
            m.points.push_back({(static_cast<float>(column) / static_cast<float>(c - 1) - 0.5f) * size.x,
                                field.height(column, row),
                                (static_cast<float>(row) / static_cast<float>(r - 1) - 0.5f) * size.y});
    m.triangles.reserve(static_cast<std::size_t>(c - 1) * (r - 1) * 6);
    for (int row = 0; row + 1 < r; ++row)
        for (int column = 0; column + 1 < c; ++column) {
            const auto at = [&](int dc, int dr) { return static_cast<std::uint32_t>((row + dr) * c + column + dc); };
            // Two triangles per cell, split along the same diagonal and wound alike. With 3
            // columns the first cell gives 0, 3, 1 and 1, 3, 4.
            m.triangles.insert(m.triangles.end(), {at(0, 0), at(0, 1), at(1, 0), at(1, 0), at(0, 1), at(1, 1)});
        }
    return m;
}

// --- the library

TerrainLibrary& TerrainLibrary::global() {
    static TerrainLibrary library;
    return library;
}

void TerrainLibrary::set_folder(const std::string& folder) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
}

// Takes the mutex itself, which is why load calls it before locking.
std::string TerrainLibrary::path_of(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return folder_ + "/" + name + ".terrain";
}

TerrainLibrary::Entry TerrainLibrary::load(const std::string& name) {
    // Keeps the name a single file name inside the folder: "a/b", "..\x" and ".." are refused,
    // before anything is read or remembered.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.front() == '.')
        return {nullptr, "\"" + name + "\" is not a plain terrain name"};
    const std::string path = path_of(name);
    {
        std::lock_guard lock(mutex_);
        // Failed reads are remembered as well, so a missing file is not tried again. The key is
        // the full path, so another folder gets entries of its own.
        if (auto it = entries_.find(path); it != entries_.end()) return it->second;
    }
    // Read outside the lock: a worker reading ahead must not hold up the main thread's look-ups.
    Entry e;
    e.field = read_terrain_file(path, e.error);
    std::lock_guard lock(mutex_);
    // If two threads read the same file at once, emplace keeps the first entry and both return
    // that one.
    return entries_.emplace(path, std::move(e)).first->second;
}

void install_terrains(const std::string& assets_dir) { TerrainLibrary::global().set_folder(assets_dir + "/terrain"); }

// --- the component

std::shared_ptr<const HeightField> Terrain::field() const {
    // A field that was handed over wins over the named file, and an empty name means flat ground.
    if (given_) return given_;
    if (heights.empty()) return HeightField::flat();
    if (cache_.name != heights || !cache_.field) {
        TerrainLibrary::Entry e = TerrainLibrary::global().load(heights);
        // The flat field stands in after a failure, so cache_.field is set and the load is not
        // repeated until heights changes.
        cache_ = {heights, e.field ? e.field : HeightField::flat(), e.field ? "" : e.error};
    }
    return cache_.field;
}

const std::string& Terrain::field_error() const {
    // Called for its side effect: it brings cache_ up to date, so the error belongs to the current
    // name.
    field();
    static const std::string none;
    return given_ || heights.empty() ? none : cache_.error;
}

// Passing null goes back to the field that heights names.
void Terrain::set_field(std::shared_ptr<const HeightField> f) { given_ = std::move(f); }

void Terrain::on_enabled() {
    if (const std::string& error = field_error(); !error.empty()) warn_once(error + "; the ground there is flat");
    navigation(engine()).geometry_changed();
}

void Terrain::on_disabled() {
    // The system may be absent here, and then there is nothing to tell.
    if (auto* n = engine().system<Navigation>()) n->geometry_changed();
}

void Terrain::describe(TypeBuilder<Terrain>& t) {
    t.name("Terrain");
    t.field("size", &Terrain::size);
    t.field("heights", &Terrain::heights);
    t.field("layers", &Terrain::layers);
    t.field("layer_size", &Terrain::layer_size);
    t.field("color", &Terrain::color);
    t.field("nav_area", &Terrain::nav_area);
    t.state("given", &Terrain::given_);
    t.state("cache", &Terrain::cache_);
}

void register_terrain_components() {
    register_type<Terrain>();
    // An empty string means the values fit; otherwise the first problem is returned.
    add_value_check("Terrain", [](const Component& c) {
        auto& t = static_cast<const Terrain&>(c);
        // Written as a negated test so that NaN, which fails every comparison, is refused too.
        for (float v : {t.size.x, t.size.y, t.layer_size})
            if (!(std::isfinite(v) && v > 0 && v <= max_world_extent))
                return std::string("size and layer_size must be above 0 and at most 100000");
        if (t.layers.size() > 4) return std::string("layers holds at most 4 pictures");
        if (t.nav_area < 0 || t.nav_area > 31) return std::string("nav_area must be 0 to 31");
        return std::string();
    });
}

}  // namespace eng
