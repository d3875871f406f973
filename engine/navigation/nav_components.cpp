#include "platform/engine/engine.h"
#include "platform/engine/navigation.h"

namespace eng {

namespace {
// Mesh input coming or going marks the mesh out of date; it is rebuilt on next use. During teardown
// the system may already be gone, and there is nothing left to rebuild for.
void mark_out_of_date(Engine& engine, bool create) {
    if (auto* n = create ? &navigation(engine) : engine.system<Navigation>()) n->geometry_changed();
}
}  // namespace

void NavSurface::describe(TypeBuilder<NavSurface>& t) {
    t.name("NavSurface");
    t.field("center", &NavSurface::center);
    t.field("size", &NavSurface::size);
    t.field("area", &NavSurface::area);
}
void NavSurface::on_enabled() { mark_out_of_date(engine(), true); }
void NavSurface::on_disabled() { mark_out_of_date(engine(), false); }

void NavObstacle::describe(TypeBuilder<NavObstacle>& t) {
    t.name("NavObstacle");
    t.field("center", &NavObstacle::center);
    t.field("size", &NavObstacle::size);
}
void NavObstacle::on_enabled() { mark_out_of_date(engine(), true); }
void NavObstacle::on_disabled() { mark_out_of_date(engine(), false); }

void register_navigation_preparer();

void register_navigation_components() {
    register_navigation_preparer();
    register_type<NavSurface>();
    register_type<NavObstacle>();
    register_type<NavAgent>();
}

}  // namespace eng
