#pragma once
// Ground as a height field: a grid of heights over a rectangle, with the share of each of four ground
// pictures at every grid point. The front end draws it with the pictures blended by those shares, a
// TerrainCollider on the same object makes it solid (physics_colliders.h), and navigation walks it
// wherever it is not steeper than the agents' slope.
//   {"type": "Terrain", "fields": {
//     "size": [110, 150],      // metres along the object's x and z, times its scale; centred on the object
//     "heights": "ruins_l0",   // the file assets/terrain/<name>.terrain (docs/terrain.md): the grid's
//                              // heights (metres along the object's y, from its origin) and pictures' shares
//     "layers": ["terrain_sand", "terrain_grass", "terrain_rock", "terrain_road"],
//                              // the four pictures (Sprites of the asset index) the shares blend, in order
//     "layer_size": 4,         // metres of ground one repeat of a picture covers (> 0)
//     "color": [1, 1, 1],      // multiplies the pictures
//     "nav_area": 0            // the area type navigation gives the walkable ground (0..31)
//   }}
// A heights file that cannot be read (missing, damaged, past the limits) is said once with the file and
// the reason, and the terrain is flat ground at the object's height, drawn in its first picture.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/math.h"
#include "platform/engine/ui.h"

namespace eng {

// The grid as read: columns points along x (from -x to +x), rows along z (from -z to +z), row by row.
struct HeightField {
    int columns = 0;
    int rows = 0;
    std::vector<float> heights;                       // columns * rows, metres
    std::vector<std::array<std::uint8_t, 4>> shares;  // columns * rows, the four layers' weights (not all 0)
    float low = 0, high = 0;                          // the lowest and highest of heights

    float height(int column, int row) const { return heights[static_cast<std::size_t>(row) * columns + column]; }
    // A flat 2 x 2 grid at height 0, all of the first layer: what a terrain without usable data stands on.
    static std::shared_ptr<const HeightField> flat();
};

// The grid as triangles in the terrain's local space (metres before the object's scale, the rectangle
// centred on the origin): points column by column within rows, each cell split along the diagonal from
// (column + 1, row) to (column, row + 1) as physics splits it, every triangle wound so that
// (b - a) x (c - a) points up.
struct TerrainMesh {
    std::vector<Vec3> points;
    std::vector<std::uint32_t> triangles;
};
TerrainMesh terrain_mesh(const HeightField& field, Vec2 size);

class Terrain : public Component {
public:
    Vec2 size{100, 100};
    std::string heights;
    std::vector<std::shared_ptr<const Sprite>> layers;
    float layer_size = 4;
    Color color;
    int nav_area = 0;

    // The height field of heights' file, read once and shared by every terrain naming it, or flat ground
    // when it cannot be had (field_error() says why). Safe on a loading worker's stand-ins.
    std::shared_ptr<const HeightField> field() const;
    // Why the file could not be used ("" when it could, or when the field was given in code).
    const std::string& field_error() const;
    // Uses this field instead of a file (terrains made in code); nullptr goes back to the file.
    void set_field(std::shared_ptr<const HeightField> field);

    void on_enabled() override;
    void on_disabled() override;
    static void describe(TypeBuilder<Terrain>& t);

private:
    struct Cache {
        std::string name;  // the heights the field was read for
        std::shared_ptr<const HeightField> field;
        std::string error;
    };
    std::shared_ptr<const HeightField> given_;
    mutable Cache cache_;
};

// Registers Terrain.
void register_terrain_components();

}  // namespace eng
