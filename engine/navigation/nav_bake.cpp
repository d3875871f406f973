/*
 * Builds a scene's navigation meshes ahead of time, keeps them in a binary file beside the scene
 * and tells whether that file still fits. A scene yields variants: the geometry as authored, and
 * the geometry with one inactive part switched on. Each is hashed together with the build
 * settings, and the hash ties a stored mesh to its input. Baking builds and writes the polygons;
 * checking only hashes the scene again and compares. The format carries no field tags, so encoder
 * and decoder must keep the same order, and decoded meshes are checked before they are handed out.
 */
#include "engine/navigation/nav_bake.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "engine/navigation/navigation_impl.h"
#include "engine/scene/file_scenes.h"
#include "platform/engine/json.h"
#include "platform/engine/portable.h"

namespace eng {

static_assert(std::endian::native == std::endian::little, "bake files are little-endian, read and written as they lie");

namespace {

constexpr char magic[4] = {'N', 'A', 'V', 'B'};
// Raise it when the layout of the file changes. It also goes into the input hash, so a new value
// changes the hashes as well.
constexpr std::uint32_t format_version = 1;
// Goes up whenever build_nav_polys would build other polygons from the same input, so older bakes
// read as stale.
constexpr std::uint32_t builder_version = 2;
// Ceilings for numbers read from a file, tested before memory is set aside for them.
constexpr std::uint32_t max_entries = 64;
constexpr std::uint32_t max_part_bytes = 4096;
constexpr int nvp = NavPolyData::verts_per_poly;

// FNV-1a, 64 bits: the input hash and the file's checksum.
struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        // The xor comes before the multiplication. Swapping them would give other hashes, and
        // existing bakes would fail their checksum.
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    void u32(std::uint32_t v) { bytes(&v, sizeof v); }
    // Hashes the bits rather than the value, so 0.0 and -0.0 count as different input.
    void f32(float v) { u32(eng::bit_cast<std::uint32_t>(v)); }
    void point(Vec3 p) {
        f32(p.x);
        f32(p.y);
        f32(p.z);
    }
};

// Active up the tree, counting switched_on as active.
bool active_with(const Object& o, const Object* switched_on) {
    // A single inactive object on the way to the root is enough to refuse, unless it is
    // switched_on. With nullptr this is plain activity in the tree.
    for (const Object* p = &o; p; p = p->parent())
        if (!p->active_self() && p != switched_on) return false;
    return true;
}

// Gathers components in the order of objects. The hash depends on that order, so the same scene
// must list its objects the same way each time.
NavGeometry variant_geometry(const std::vector<const Object*>& objects, const Object* switched_on) {
    std::vector<NavSurface*> surfaces;
    std::vector<Terrain*> terrains;
    std::vector<NavObstacle*> obstacles;
    for (const Object* o : objects) {
        if (!active_with(*o, switched_on)) continue;
        for (auto* s : o->get_components<NavSurface>()) surfaces.push_back(s);
        for (auto* t : o->get_components<Terrain>()) terrains.push_back(t);
        for (auto* b : o->get_components<NavObstacle>()) obstacles.push_back(b);
    }
    // Left-out boxes are reported by the live rebuild, on the main thread.
    return collect_nav_geometry(surfaces, terrains, obstacles, [](const std::string&) {});
}

class Writer {
public:
    std::string out;
    void raw(const void* p, std::size_t n) {
        // An empty vector's data() may be null, so nothing is appended for zero bytes.
        if (n > 0) out.append(static_cast<const char*>(p), n);
    }
    template <class T>
    void put(T v) {
        raw(&v, sizeof v);
    }
    // Writes the elements without their number; the reader must have learned the count from the
    // header. T has to be a plain type whose bytes can be copied.
    template <class T>
    void array(const std::vector<T>& v) {
        raw(v.data(), v.size() * sizeof(T));
    }
};

// The first error sticks: later reads do nothing and get returns zero. A caller can therefore read
// a whole header and test error once, as long as it doesn't mistake those zeros for file contents.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::string error;
    bool take(void* p, std::uint64_t n, const char* what) {
        if (!error.empty()) return false;
        // Compares with the bytes left instead of adding to at_, so a huge n cannot wrap round and
        // pass.
        if (n > bytes_.size() - at_) {
            error = std::string("ends inside ") + what;
            return false;
        }
        if (n == 0) return true;  // an empty array has no storage to copy into
        std::memcpy(p, bytes_.data() + at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    template <class T>
    T get(const char* what) {
        T v{};
        take(&v, sizeof v, what);
        return v;
    }
    // count elements of what the file says, checked against the bytes left before anything is allocated.
    template <class T>
    bool array(std::vector<T>& v, std::uint64_t count, const char* what) {
        if (!error.empty()) return false;
        // Dividing avoids an overflow in count * sizeof(T). With 10 bytes left, 5 two-byte
        // elements fit and a count of 6 is refused.
        if (count > (bytes_.size() - at_) / sizeof(T)) {
            error = std::string("ends inside ") + what + " (" + std::to_string(count) + " of them)";
            return false;
        }
        v.resize(static_cast<std::size_t>(count));
        return take(v.data(), count * sizeof(T), what);
    }
    std::size_t left() const { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

bool finite_positive(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

std::vector<NavVariant> nav_variants(const std::vector<const Object*>& objects) {
    // Parts that could be switched on: inactive themselves under active parents, with ground below.
    std::unordered_set<const Object*> above_ground;
    // Marks objects that carry ground and all their ancestors. The climb stops at the first one
    // already marked, since everything above it is marked too.
    for (const Object* o : objects)
        if (!o->get_components<NavSurface>().empty() || !o->get_components<Terrain>().empty())
            for (const Object* p = o; p && above_ground.insert(p).second; p = p->parent()) {}
    std::vector<NavVariant> out;
    // The empty part name stands for the scene as authored. It is left out when that has no
    // geometry, so the first entry can also be a part.
    if (NavGeometry g = variant_geometry(objects, nullptr); !g.empty()) out.push_back({"", std::move(g)});
    std::size_t parts = 0;
    // A part inside another inactive part is left out, as switching it on alone would change
    // nothing. Parts are switched on one at a time, so two of them active together have no
    // variant.
    for (const Object* o : objects)
        if (!o->active_self() && above_ground.count(o) && (!o->parent() || active_with(*o->parent(), nullptr)) &&
            parts < max_nav_parts) {
            // Counted before the geometry is known, so a part that turns out empty still uses up
            // one of max_nav_parts.
            ++parts;
            if (NavGeometry g = variant_geometry(objects, o); !g.empty()) out.push_back({o->path(), std::move(g)});
        }
    return out;
}

// Covers what the polygons are built from: versions, settings and geometry. Anything new that
// influences the build must be added here, or old bakes would pass as current.
std::uint64_t nav_input_hash(const NavGeometry& geometry, const NavBuildSettings& s) {
    Fnv f;
    f.u32(format_version);
    f.u32(builder_version);
    for (float v : {s.cell_size, s.cell_height, s.agent_radius, s.agent_height, s.max_climb, s.max_slope}) f.f32(v);
    // The count goes in before each list, so that moving numbers from the end of one list to the
    // start of the next changes the hash.
    f.u32(static_cast<std::uint32_t>(geometry.surfaces.size()));
    for (const auto& surface : geometry.surfaces) {
        for (Vec3 p : surface.corners) f.point(p);
        f.u32(static_cast<std::uint32_t>(surface.area));
    }
    f.u32(static_cast<std::uint32_t>(geometry.grounds.size()));
    for (const auto& ground : geometry.grounds) {
        f.u32(static_cast<std::uint32_t>(ground.points.size()));
        for (Vec3 p : ground.points) f.point(p);
        f.u32(static_cast<std::uint32_t>(ground.triangles.size()));
        f.bytes(ground.triangles.data(), ground.triangles.size() * sizeof(std::uint32_t));
        f.u32(static_cast<std::uint32_t>(ground.area));
    }
    f.u32(static_cast<std::uint32_t>(geometry.obstacles.size()));
    for (const auto& box : geometry.obstacles)
        for (Vec3 p : box) f.point(p);
    return f.h;
}

// Layout: magic, version and mesh count, then for each mesh its hash, part name, sizes, counts and
// arrays, and at the end the checksum.
std::string encode_nav_bake(const std::vector<NavBakeEntry>& entries) {
    Writer w;
    w.raw(magic, sizeof magic);
    w.put(format_version);
    w.put(static_cast<std::uint32_t>(entries.size()));
    for (const NavBakeEntry& e : entries) {
        const NavPolyData& p = e.polys;
        w.put(e.input_hash);
        w.put(static_cast<std::uint32_t>(e.part.size()));
        w.raw(e.part.data(), e.part.size());
        for (float v : p.bmin) w.put(v);
        for (float v : p.bmax) w.put(v);
        for (float v : {p.cell_size, p.cell_height, p.walkable_height, p.walkable_radius, p.walkable_climb}) w.put(v);
        w.put(static_cast<std::uint32_t>(nvp));
        // Counts are in elements, not in stored numbers: 12 vertex coordinates are written as 4
        // vertices, and 8 detail triangle bytes as 2 triangles.
        w.put(static_cast<std::uint32_t>(p.verts.size() / 3));
        w.put(static_cast<std::uint32_t>(p.polygon_count()));
        w.put(static_cast<std::uint32_t>(p.detail_verts.size() / 3));
        w.put(static_cast<std::uint32_t>(p.detail_tris.size() / 4));
        w.array(p.verts);
        w.array(p.polys);
        w.array(p.flags);
        w.array(p.areas);
        w.array(p.detail_meshes);
        w.array(p.detail_verts);
        w.array(p.detail_tris);
    }
    Fnv sum;
    // Taken before the sum itself is appended, so it covers every byte in front of it.
    sum.bytes(w.out.data(), w.out.size());
    w.put(sum.h);
    // out is a member, so without the move the whole file would be copied.
    return std::move(w.out);
}

// Returns the first reason against the mesh, or an empty string if it can be used. The tests build
// on each other: array sizes come first because everything later indexes by them.
std::string check_nav_polys(const NavPolyData& p) {
    const std::size_t np = p.areas.size();
    if (p.polys.size() != np * 2 * nvp || p.flags.size() != np || p.detail_meshes.size() != np * 4 ||
        p.verts.size() % 3 != 0 || p.detail_verts.size() % 3 != 0 || p.detail_tris.size() % 4 != 0)
        return "array sizes do not agree with the polygon count";
    const std::size_t nv = p.verts.size() / 3, ndv = p.detail_verts.size() / 3, ntris = p.detail_tris.size() / 4;
    // A mesh without polygons is accepted as long as it is empty throughout.
    if (np == 0) return nv == 0 && ndv == 0 && ntris == 0 ? "" : "vertices without polygons";
    // 0xFFFF marks an unused corner, so no vertex may have that index.
    if (nv == 0 || nv >= 0xFFFF) return "vertex count " + std::to_string(nv) + " is not 1 to 65534";
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(p.bmin[i]) || !std::isfinite(p.bmax[i]) || p.bmin[i] > p.bmax[i])
            return "bounds are not finite and in order";
    // Far past any level (content stays within 100,000 units), squared distances stop being finite
    // and Detour's nearest-point searches find nothing to point at.
    constexpr float max_coordinate = 1e6f, max_cell = 100;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p.bmin[i]) > max_coordinate || std::fabs(p.bmax[i]) > max_coordinate)
            return "bounds lie beyond a million units";
    if (!finite_positive(p.cell_size) || !finite_positive(p.cell_height) || p.cell_size > max_cell ||
        p.cell_height > max_cell)
        return "cell size and height must be finite, positive and at most 100";
    // Detour finds the tile from the bounds' width: a grid of no width, or wider than vertices can
    // address, sends its look-ups nowhere.
    for (int i = 0; i < 3; ++i) {
        // A width of 120 with cells of 0.5 makes 240 cells; more than 65535 do not fit a 16-bit
        // coordinate. The negated test below also refuses NaN. Height may be zero, for flat
        // ground, but x and z need some width.
        const float cells = (p.bmax[i] - p.bmin[i]) / (i == 1 ? p.cell_height : p.cell_size);
        if (!(cells <= 65535) || (i != 1 && !(p.bmax[i] > p.bmin[i])))
            return "bounds are " + std::string(i == 1 ? "higher" : "wider") + " than the grid can hold, or have no width";
    }
    for (float v : {p.walkable_height, p.walkable_radius, p.walkable_climb})
        if (!std::isfinite(v) || v < 0 || v > max_coordinate) return "agent sizes must be finite, from 0 to a million";
    // Detail vertices are quantised against the bounds in cells: far outside them the integers overflow.
    const float margin = 1 + 4 * std::max(p.cell_size, p.cell_height);
    for (std::size_t i = 0; i < ndv; ++i)
        for (int k = 0; k < 3; ++k) {
            // With cells 0.3 wide and 0.2 high the margin is 1 + 4 * 0.3 = 2.2 units beyond the
            // bounds on each side.
            const float v = p.detail_verts[i * 3 + static_cast<std::size_t>(k)];
            if (!std::isfinite(v) || v < p.bmin[k] - margin || v > p.bmax[k] + margin)
                return "detail vertex " + std::to_string(i) + " lies outside the bounds";
        }
    std::size_t unique_detail = 0;
    for (std::size_t i = 0; i < np; ++i) {
        // The first nvp numbers are the polygon's corners, the next nvp the neighbours across the
        // edges that start at them.
        const std::uint16_t* poly = &p.polys[i * 2 * nvp];
        const std::string which = "polygon " + std::to_string(i) + ": ";
        std::size_t corners = 0;
        while (corners < static_cast<std::size_t>(nvp) && poly[corners] != 0xFFFF) ++corners;
        if (corners < 3) return which + "fewer than 3 corners";
        for (std::size_t j = 0; j < corners; ++j) {
            if (poly[j] >= nv) return which + "corner index out of range";
            // In a mesh of 10 polygons, 9 passes as a neighbour, 0x800F and 0xFFFF pass as
            // borders, and 10 is refused.
            const std::uint16_t nei = poly[nvp + j];
            // A neighbour in this mesh, or a border edge (Recast marks those 0x8000 | 0xf).
            if (!(nei < np || ((nei & 0x8000) && (nei & 0xF) == 0xF))) return which + "neighbour index out of range";
        }
        if (p.areas[i] > max_nav_area) return which + "area out of range";
        // Four numbers per polygon: first detail vertex, their count, first detail triangle, their
        // count. Held in 64 bits so that the sums below cannot wrap.
        const std::uint64_t vb = p.detail_meshes[i * 4], dn = p.detail_meshes[i * 4 + 1];
        const std::uint64_t tb = p.detail_meshes[i * 4 + 2], tn = p.detail_meshes[i * 4 + 3];
        // The count includes the polygon's own corners, so it cannot be smaller than them, and at
        // most 255 may come on top. With 5 corners and 7 detail vertices, 2 are extra.
        if (dn < corners || dn - corners > 255 || vb + dn > ndv) return which + "detail vertices out of range";
        if (tn == 0 || tn > 255 || tb + tn > ntris) return which + "detail triangles out of range";
        bool outlined = false;  // Detour's nearest point on a polygon walks its detail triangles' outline
        for (std::uint64_t t = tb; t < tb + tn; ++t) {
            // Three corners and a byte of edge flags. The corners count from this polygon's first
            // detail vertex, hence the comparison with dn and not with ndv.
            const std::uint8_t* tri = &p.detail_tris[static_cast<std::size_t>(t) * 4];
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= dn) return which + "detail triangle corner out of range";
            // 0x15 is binary 010101, the low bit of each edge's two-bit field; one set bit in one
            // triangle is enough.
            outlined = outlined || (tri[3] & 0x15) != 0;  // an edge flagged as on the polygon's boundary
        }
        if (!outlined) return which + "no detail triangle edge on its boundary";
        // Sums only the vertices beyond the corners, for the limit after the loop.
        unique_detail += static_cast<std::size_t>(dn - corners);
    }
    if (unique_detail > 0xFFFF) return "more than 65535 detail vertices of their own";
    return "";
}

// Returns all meshes or none: a fault in one refuses the whole file, with error naming the reason.
std::optional<std::vector<NavBakeEntry>> decode_nav_bake(std::string_view bytes, std::string& error) {
    constexpr std::size_t header = sizeof magic + 8, checksum = 8;
    // The length test, 12 bytes of header and 8 of checksum, comes first because the subtractions
    // below would wrap on anything shorter than 20 bytes.
    if (bytes.size() < header + checksum || std::memcmp(bytes.data(), magic, sizeof magic) != 0) {
        error = "not a navigation bake";
        return std::nullopt;
    }
    Fnv sum;
    sum.bytes(bytes.data(), bytes.size() - checksum);
    std::uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - checksum, checksum);
    // The reader does not see the checksum, so bytes left over at the end are truly surplus.
    Reader r(bytes.substr(0, bytes.size() - checksum));
    char m[4];
    r.take(m, sizeof m, "the header");
    const auto version = r.get<std::uint32_t>("the header");
    const auto count = r.get<std::uint32_t>("the header");
    // Tested before the checksum, so that a file of another version is reported as such and not as
    // damaged.
    if (version != format_version) {
        error = "format version " + std::to_string(version) + ", this build reads " + std::to_string(format_version);
        return std::nullopt;
    }
    if (stored != sum.h) {
        error = "checksum does not match: the file is damaged";
        return std::nullopt;
    }
    // Must precede the vector below, which allocates by this number.
    if (count > max_entries) {
        error = std::to_string(count) + " meshes, more than " + std::to_string(max_entries);
        return std::nullopt;
    }
    std::vector<NavBakeEntry> entries(count);
    for (std::uint32_t i = 0; i < count && r.error.empty(); ++i) {
        NavBakeEntry& e = entries[i];
        NavPolyData& p = e.polys;
        e.input_hash = r.get<std::uint64_t>("a mesh's header");
        const auto part_bytes = r.get<std::uint32_t>("a mesh's header");
        // The resize allocates before take can compare with the bytes left, so the length is
        // limited here. After a read error it is 0 and passes; the error is reported after the
        // loop.
        if (part_bytes > max_part_bytes) {
            error = "mesh " + std::to_string(i) + ": part name of " + std::to_string(part_bytes) + " bytes";
            return std::nullopt;
        }
        e.part.resize(part_bytes);
        r.take(e.part.data(), part_bytes, "a part name");
        for (float& v : p.bmin) v = r.get<float>("a mesh's header");
        for (float& v : p.bmax) v = r.get<float>("a mesh's header");
        for (float* v : {&p.cell_size, &p.cell_height, &p.walkable_height, &p.walkable_radius, &p.walkable_climb})
            *v = r.get<float>("a mesh's header");
        const auto per_poly = r.get<std::uint32_t>("a mesh's header");
        // Widened to 64 bits because the counts are multiplied below: 2,000,000,000 vertices times
        // 3 would wrap in 32.
        const std::uint64_t verts = r.get<std::uint32_t>("a mesh's header");
        const std::uint64_t polys = r.get<std::uint32_t>("a mesh's header");
        const std::uint64_t detail_verts = r.get<std::uint32_t>("a mesh's header");
        const std::uint64_t detail_tris = r.get<std::uint32_t>("a mesh's header");
        // Without the test for a read error, a file that ends here would be reported as having 0
        // corners per polygon.
        if (r.error.empty() && per_poly != static_cast<std::uint32_t>(nvp)) {
            error = "mesh " + std::to_string(i) + ": " + std::to_string(per_poly) + " corners per polygon, not " +
                    std::to_string(nvp);
            return std::nullopt;
        }
        r.array(p.verts, verts * 3, "the vertices");
        r.array(p.polys, polys * 2 * nvp, "the polygons");
        r.array(p.flags, polys, "the polygon flags");
        r.array(p.areas, polys, "the polygon areas");
        r.array(p.detail_meshes, polys * 4, "the detail meshes");
        r.array(p.detail_verts, detail_verts * 3, "the detail vertices");
        r.array(p.detail_tris, detail_tris * 4, "the detail triangles");
        // The arrays are checked only when all of them were read; a short file keeps its own
        // message.
        if (r.error.empty())
            if (std::string why = check_nav_polys(p); !why.empty()) {
                error = "mesh " + std::to_string(i) + ": " + why;
                return std::nullopt;
            }
    }
    if (!r.error.empty()) {
        error = r.error;
        return std::nullopt;
    }
    if (r.left() != 0) {
        error = std::to_string(r.left()) + " bytes after the last mesh";
        return std::nullopt;
    }
    return entries;
}

// Only the extension is replaced, so "levels/cave.json" gives "levels/cave.nav". Two scene files
// that differ in nothing but their extension would share one bake.
std::string nav_bake_path(const std::string& scene_file) {
    return std::filesystem::path(scene_file).replace_extension(".nav").string();
}

namespace {

// The variants of a scene file, or false with problems added.
bool scene_variants(Engine& engine, const std::string& scene_file, std::vector<NavVariant>& variants,
                    std::vector<std::string>& problems) {
    return inspect_scene_file(
        engine, scene_file, [&](const std::vector<const Object*>& objects) { variants = nav_variants(objects); },
        problems);
}

}  // namespace

bool bake_scene_navigation(Engine& engine, const std::string& scene_file, std::vector<std::string>& problems,
                           int& meshes) {
    // Stays 0 unless a bake is written, including the successful case of a scene with nothing to
    // bake.
    meshes = 0;
    std::vector<NavVariant> variants;
    if (!scene_variants(engine, scene_file, variants, problems)) return false;
    const std::string file = nav_bake_path(scene_file);
    std::error_code ec;
    if (variants.empty()) {
        // A bake left from when the scene still had ground would be reported as a problem, so it
        // is removed.
        std::filesystem::remove(file, ec);
        return true;
    }
    // nav_bake_problems hashes with the same defaults; if the two differed, every bake would look
    // stale.
    const NavBuildSettings settings;  // what loads build with
    std::vector<NavBakeEntry> entries;
    for (const NavVariant& v : variants) {
        NavBakeEntry e{nav_input_hash(v.geometry, settings), v.part, {}};
        std::string error;
        // False with an empty error is not a failure. The entry is still stored, so its hash is
        // found when the bake is checked.
        if (!build_nav_polys(v.geometry, settings, e.polys, error) && !error.empty()) {
            problems.push_back(scene_file + ": navigation mesh" + (v.part.empty() ? "" : " of \"" + v.part + "\"") +
                               " not built: " + error);
            return false;
        }
        entries.push_back(std::move(e));
    }
    // Written aside and renamed over the old one, so a bake is never left half written.
    const std::string bytes = encode_nav_bake(entries);
    const std::string aside = file + ".part";
    {
        // The enclosing block closes the stream before the rename, which some platforms refuse for
        // an open file.
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out errors of buffered writes, such as a full disk, while the old bake
        // is still in place.
        if (!out.flush()) {
            problems.push_back(file + ": cannot be written");
            std::filesystem::remove(aside, ec);
            return false;
        }
    }
    std::filesystem::rename(aside, file, ec);
    if (ec) {
        // The message is put together before the clean-up, because remove overwrites ec.
        problems.push_back(file + ": cannot be written: " + ec.message());
        std::filesystem::remove(aside, ec);
        return false;
    }
    meshes = static_cast<int>(entries.size());
    return true;
}

// An empty list means either that the bake fits or that the scene itself could not be read.
std::vector<std::string> nav_bake_problems(Engine& engine, const std::string& scene_file) {
    std::vector<std::string> problems;
    std::vector<NavVariant> variants;
    if (!scene_variants(engine, scene_file, variants, problems)) return {};  // the scene's own check reports it
    const std::string file = nav_bake_path(scene_file);
    const std::string rebake = "; bake it again with tools/game --bake-navigation";
    std::error_code ec;
    const bool present = std::filesystem::exists(file, ec);
    // Without ground the right state is no file at all, so only a leftover one is reported.
    if (variants.empty()) {
        if (present) problems.push_back(file + ": the scene has no walkable ground to bake" + rebake);
        return problems;
    }
    if (!present) return {file + ": missing: the scene's navigation is not baked" + rebake};
    std::string error;
    auto bytes = read_text_file(file, error);
    std::optional<std::vector<NavBakeEntry>> entries;
    if (bytes) entries = decode_nav_bake(*bytes, error);
    // error comes from the reading or from the decoding, whichever failed.
    if (!entries) return {file + ": " + error + rebake};
    const NavBuildSettings settings;
    std::vector<std::string> stale;
    std::unordered_set<std::uint64_t> needed;
    for (const NavVariant& v : variants) {
        const std::uint64_t h = nav_input_hash(v.geometry, settings);
        needed.insert(h);
        bool found = false;
        // Matched by hash alone. A part that was renamed but kept its geometry still finds its
        // mesh.
        for (const NavBakeEntry& e : *entries) found = found || e.input_hash == h;
        if (!found) stale.push_back(v.part.empty() ? "the scene as authored" : "\"" + v.part + "\"");
    }
    std::size_t unused = 0;
    // Counts stored meshes that no variant asks for, such as those of a part since deleted.
    for (const NavBakeEntry& e : *entries) unused += needed.count(e.input_hash) ? 0 : 1;
    if (stale.empty() && unused == 0) return {};
    std::string what;
    for (const std::string& s : stale) what += (what.empty() ? "" : ", ") + s;
    // Missing meshes take precedence; the number of unused ones is given only when nothing is
    // missing.
    problems.push_back(file + ": stale: " +
                       (stale.empty() ? std::to_string(unused) + " of its meshes are for nothing in the scene"
                                      : "no mesh for " + what) +
                       rebake);
    return problems;
}

}  // namespace eng
