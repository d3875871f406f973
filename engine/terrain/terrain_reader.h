#pragma once
// Reads a terrain's heights file (docs/terrain.md): the grid's size, its heights as signed 16-bit
// counts of a height step, and the four layers' shares at every point. Every count and
// value is checked against the file and against TerrainLimits before anything is kept.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/terrain.h"

namespace eng {

struct TerrainLimits {
    static constexpr std::size_t file_bytes = 8u << 20;
    static constexpr int min_points = 2;     // along each side
    static constexpr int max_points = 1025;  // along each side
    static constexpr float height = 10000;   // metres either way of the object
};

// The field in bytes, or nullptr with error set to "<file>: <reason>".
std::shared_ptr<const HeightField> read_terrain(std::string_view bytes, const std::string& file, std::string& error);
// The same for a file on disk, refused unread when it is not a regular file of at most
// TerrainLimits::file_bytes.
std::shared_ptr<const HeightField> read_terrain_file(const std::string& path, std::string& error);
// The bytes of a file holding field, heights rounded to the finest power-of-two step that reaches
// them (1/4096 m up to 8 m); the reader gives the field back.
std::string encode_terrain(const HeightField& field);

}  // namespace eng
