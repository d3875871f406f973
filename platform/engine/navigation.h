#pragma once
// Navigation: walkable ground given by boxes and terrains on scene objects, the navigation mesh built
// from them, nearest-point queries on it, and agents that walk their objects along paths over it.
//
// The mesh is (re)built lazily: any NavSurface, Terrain or NavObstacle that comes to life or goes away
// (a scene load, a door obstacle switched off) marks it out of date, and the next query, destination or
// frame with agents builds it. Moving or resizing a box afterwards needs rebuild().
//
// Areas: every surface has an area type 0..31; queries and agents take an area mask whose bit n allows
// area n. Agents' paths tell areas 0..14 apart exactly; areas 15..31 count as one area for path finding
// (the mesh keeps 16 bits of flags per polygon), while nearest-point queries and destination snapping
// honour all 32 bits.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/math.h"
#include "platform/engine/system.h"

namespace eng {

class Engine;
class NavAgent;
struct NavAgentState;

constexpr std::uint32_t all_nav_areas = 0xFFFFFFFFu;
constexpr int max_nav_area = 31;

// One triangle of the navigation mesh, with the area of its polygon.
struct NavTriangle {
    Vec3 a, b, c;
    int area = 0;
};

// Result of a nearest-point query. When nothing is found, position is the point asked about.
struct NavHit {
    Vec3 position;
    bool found = false;
    float distance = std::numeric_limits<float>::infinity();
};

// How the mesh is built: the voxel grid and the one agent shape the mesh leaves room for.
struct NavBuildSettings {
    float cell_size = 0.3f;     // horizontal voxel size, units
    float cell_height = 0.2f;   // vertical voxel size, units
    float agent_radius = 0.5f;  // the mesh keeps this far from walls and obstacles
    float agent_height = 2.0f;  // ground with less headroom is not walkable
    float max_climb = 0.4f;     // steps up to this height are walkable
    float max_slope = 45.0f;    // degrees
    friend bool operator==(const NavBuildSettings&, const NavBuildSettings&) = default;
};

// A box (center, size in the object's local space) whose upward-facing face is walkable ground of an area.
class NavSurface : public Component {
public:
    Vec3 center;
    Vec3 size = Vec3::one();
    int area = 0;  // 0..31; other values are logged and the surface left out

    void on_enabled() override;
    void on_disabled() override;
    static void describe(TypeBuilder<NavSurface>& t);
};

// A box (center, size in the object's local space) carved out of the walkable ground, with room for the
// agent radius around it. Ground below it closer than the agent height is carved too.
class NavObstacle : public Component {
public:
    Vec3 center;
    Vec3 size = Vec3::one();

    void on_enabled() override;
    void on_disabled() override;
    static void describe(TypeBuilder<NavObstacle>& t);
};

// The engine's navigation service. Agents move in frame(), on the scaled clock: a time scale of 0 holds them.
class Navigation : public System {
public:
    explicit Navigation(Engine& engine);
    ~Navigation() override;

    // Builds the mesh now from the surfaces and obstacles that are active and enabled. A build that fails
    // is logged and the previous mesh stays in use.
    void rebuild();
    // The mesh is built and has at least one polygon (building it first if it is out of date).
    bool has_mesh();
    int polygon_count();
    // The mesh as triangles, heights as walked (building it first if it is out of date), for drawing.
    std::vector<NavTriangle> mesh_triangles();

    const NavBuildSettings& build_settings() const;
    // Values that are not finite and positive (max_slope: 0 to 90) are logged and nothing changes.
    bool set_build_settings(const NavBuildSettings& settings);

    // The closest point of the mesh, on an allowed area, within radius of point. A negative or
    // non-finite radius, a non-finite point or a mask of 0 finds nothing.
    NavHit nearest_point(Vec3 point, float radius, std::uint32_t area_mask = all_nav_areas);

    void frame(float scaled_delta) override;
    void component_destroyed(Component& c) override;

    // Used by the navigation components.
    void geometry_changed();
    void add_agent(NavAgent& agent);
    void remove_agent(NavAgent& agent);
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// The engine's navigation system, added on first use.
Navigation& navigation(Engine& engine);

// Walks its object over the navigation mesh. The object's position is the agent's feet (plus base_offset)
// and is written every frame; moving the object from outside puts the agent where it was moved to.
//
// Destinations: a target within 3 units (per axis) of the mesh, on an allowed area, is replaced by the
// nearest mesh point. When the agent cannot reach that point (another island, an area it may not
// walk), it heads for the reachable point nearest to it instead. destination() reads back the point
// actually used, at once: paths are planned when the destination is set. A target with no mesh near
// it, a non-finite one, or one given to an agent that is not on the mesh is logged and refused: the
// agent keeps its current path and destination. A target within a quarter unit of the one the agent
// last took (within a twentieth of the way to it, up to half a unit, when it is farther off) keeps
// the current path and destination: agents re-aimed at a moving target every frame re-plan only as
// it moves away.
//
// Steering detail falls with the distance to the destination: agents within 8 units of it avoid each
// other with full care every frame, those within 20 with less care on every second frame, those
// farther off only keep out of each other's way and move on every fourth frame (by that many frames'
// worth, so at their speed). Every agent is kept on the mesh and pushed out of the others it meets.
class NavAgent : public Component {
public:
    bool set_destination(Vec3 target);
    // The point the agent is heading for, or its own position when it has none.
    Vec3 destination() const;

    // Setters refuse (and log) values that are not finite, negative ones, and a radius or height of 0.
    float speed() const { return speed_; }
    void set_speed(float units_per_second);
    float acceleration() const { return acceleration_; }
    void set_acceleration(float units_per_second_squared);
    float angular_speed() const { return angular_speed_; }  // degrees per second
    // Within this path length of the destination the agent brakes and stands.
    float stopping_distance() const { return stopping_distance_; }
    void set_stopping_distance(float units);
    float radius() const { return radius_; }
    void set_radius(float units);
    float height() const { return height_; }
    float base_offset() const { return base_offset_; }  // object height above the agent's feet
    std::uint32_t area_mask() const { return area_mask_; }
    // A mask of 0 is refused; so is a new mask once 16 different masks are in use by agents.
    void set_area_mask(std::uint32_t mask);

    bool face_motion = true;   // turn the object towards where it moves, at angular_speed
    bool avoid_others = true;  // steer around other agents

    // A stopped agent keeps its path but brakes (at its acceleration) and does not follow it.
    bool stopped() const { return stopped_; }
    void stop() { stopped_ = true; }
    void resume() { stopped_ = false; }

    // Velocity in units per second; setting it (e.g. to zero) replaces the current motion, from which
    // the agent accelerates again towards its desired velocity.
    Vec3 velocity() const;
    void set_velocity(Vec3 v);
    // Where the path asks the agent to go, at the speed it asks for; zero when stopped or without path.
    Vec3 desired_velocity() const;
    // Length of the rest of the path (not the straight line); 0 without a destination.
    float remaining_distance() const;
    // The rest of the path as its corners, from where the agent stands to its destination; empty
    // without a destination. For tools: it is worked out at each call.
    std::vector<Vec3> path_corners() const;
    bool has_path() const;
    // Only while the crowd re-plans on its own over a few frames (a path too long to plan at once).
    bool path_pending() const;
    // The agent stands on the mesh and can be given destinations.
    bool on_mesh() const;

    void on_enabled() override;
    void on_disabled() override;
    static void describe(TypeBuilder<NavAgent>& t);

    NavAgent();
    ~NavAgent() override;
    // The navigation system's bookkeeping for this agent.
    NavAgentState& nav_state() const { return *nav_state_; }

private:
    bool accept(const char* what, float value, bool zero_allowed);
    void sanitize();

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angular_speed_ = 120.0f;
    float stopping_distance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float base_offset_ = 0.0f;
    std::uint32_t area_mask_ = all_nav_areas;
    bool stopped_ = false;
    std::unique_ptr<NavAgentState> nav_state_;
};

// Registers NavSurface, NavObstacle and NavAgent.
void register_navigation_components();

}  // namespace eng
