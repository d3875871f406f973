/*
 * Turns the binary terrain format into a HeightField and back. read_terrain_file fetches the bytes
 * and passes them to read_terrain, which checks header, grid size and total length before it
 * touches a point. encode_terrain writes the same layout: header, then all heights as 16-bit
 * steps, then all layer shares, so a change to one side must be made in the other. A failed read
 * gives null and a message in error that starts with the file.
 */
#include "engine/terrain/terrain_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/engine/json.h"
#include "platform/engine/portable.h"

namespace eng {

static_assert(std::endian::native == std::endian::little, "terrain files are little-endian, read as they lie");

namespace {

constexpr char magic[4] = {'T', 'E', 'R', 'R'};
constexpr std::uint32_t format_version = 1;
// Magic at 0, version at 4, columns at 8, rows at 12 and height step at 16, 20 bytes in all.
constexpr std::size_t header_bytes = 4 + 4 * 3 + 4;
constexpr std::size_t bytes_per_point = 2 + 4;

template <class T>
T read_at(std::string_view bytes, std::size_t at) {
    // Copied rather than cast because the bytes may not be aligned for T. The caller must have
    // checked that they are there.
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

template <class T>
void put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

std::shared_ptr<const HeightField> read_terrain(std::string_view bytes, const std::string& file, std::string& error) {
    auto refuse = [&](const std::string& reason) {
        error = file + ": " + reason;
        return nullptr;
    };
    if (bytes.size() < header_bytes) return refuse("shorter than a terrain file's header");
    if (std::memcmp(bytes.data(), magic, sizeof magic) != 0) return refuse("not a terrain file (no TERR at its start)");
    if (const auto v = read_at<std::uint32_t>(bytes, 4); v != format_version)
        return refuse("version " + std::to_string(v) + ", not " + std::to_string(format_version));
    const auto columns = read_at<std::uint32_t>(bytes, 8), rows = read_at<std::uint32_t>(bytes, 12);
    const auto limit = static_cast<std::uint32_t>(TerrainLimits::max_points);
    // Bounding both sides first keeps the product and the casts to int below in range.
    if (columns < TerrainLimits::min_points || rows < TerrainLimits::min_points || columns > limit || rows > limit)
        return refuse(std::to_string(columns) + " x " + std::to_string(rows) + " points; each side needs 2 to " +
                      std::to_string(limit));
    const float scale = read_at<float>(bytes, 16);
    if (!(std::isfinite(scale) && scale > 0 && scale * 32767.0f <= TerrainLimits::height))
        return refuse("its height step must be above 0 and reach at most ±10000 m");
    const std::size_t points = static_cast<std::size_t>(columns) * rows;
    // A 3 x 2 grid needs 20 + 6 * 6 = 56 bytes, and any other length is refused.
    const std::size_t expected = header_bytes + points * bytes_per_point;
    if (bytes.size() < expected)
        return refuse("ends inside its " + std::to_string(points) + " points (" + std::to_string(bytes.size()) +
                      " of " + std::to_string(expected) + " bytes)");
    if (bytes.size() > expected) return refuse(std::to_string(bytes.size() - expected) + " bytes after its last point");

    auto field = std::make_shared<HeightField>();
    field->columns = static_cast<int>(columns);
    field->rows = static_cast<int>(rows);
    field->heights.resize(points);
    field->shares.resize(points);
    // For that 3 x 2 grid the heights fill bytes 20 to 31 and the shares 32 to 55.
    const char* steps = bytes.data() + header_bytes;
    const char* shares = steps + points * 2;
    for (std::size_t i = 0; i < points; ++i) {
        std::int16_t s;
        std::memcpy(&s, steps + i * 2, 2);
        field->heights[i] = static_cast<float>(s) * scale;
        std::memcpy(field->shares[i].data(), shares + i * 4, 4);
        const auto& w = field->shares[i];
        // Shares that are all 0 would leave the point without a layer. The message gives column,
        // then row: index 4 in a grid of 3 columns is "1, 1".
        if (w[0] == 0 && w[1] == 0 && w[2] == 0 && w[3] == 0)
            return refuse("point " + std::to_string(i % columns) + ", " + std::to_string(i / columns) +
                          " has no share of any layer");
    }
    // The size check guarantees at least four points, so both iterators point at an element.
    const auto [lo, hi] = std::minmax_element(field->heights.begin(), field->heights.end());
    field->low = *lo;
    field->high = *hi;
    return field;
}

std::shared_ptr<const HeightField> read_terrain_file(const std::string& path, std::string& error) {
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined gives false instead of an
    // exception.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": no such terrain file";
        return nullptr;
    }
    const auto bytes = read_text_file(path, error, TerrainLimits::file_bytes);
    if (!bytes) {
        error = path + ": " + error;
        return nullptr;
    }
    return read_terrain(*bytes, path, error);
}

std::string encode_terrain(const HeightField& field) {
    std::string out(magic, sizeof magic);
    put(out, format_version);
    put(out, static_cast<std::uint32_t>(field.columns));
    put(out, static_cast<std::uint32_t>(field.rows));
    float reach = 0;
    // The farthest height in either direction decides the step for the whole grid.
    for (float h : field.heights) reach = std::max(reach, std::fabs(h));
    // The finest power-of-two step that reaches the farthest height: whole steps, so 0 stays exactly 0.
    float scale = 1.0f / 4096;
    while (scale * 32767.0f < reach && scale < 0.25f) scale *= 2;
    // A reach of 100 gives 1/256, since 1/512 ends just below 64, and 100 is stored as 25600.
    // Doubling stops at 0.25 because a step of 0.5 would reach past 16000, more than read_terrain
    // accepts; heights beyond 8191.75 are clamped.
    put(out, scale);
    for (float h : field.heights)
        put(out, static_cast<std::int16_t>(std::clamp(std::lround(h / scale), -32767L, 32767L)));
    for (const auto& w : field.shares) out.append(reinterpret_cast<const char*>(w.data()), 4);
    return out;
}

}  // namespace eng
