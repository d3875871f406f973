#pragma once
// Turning an authored object reference into the one object of a tree it names.
#include <string>
#include <vector>

#include "engine/scene/scene_tree.h"

namespace eng {

// Node indices from the tree down: every step but the last is a template copy, and the next step is a
// node of that copy's template. A single step is a node of the tree itself.
using NodeRoute = std::vector<int>;

// A path from a root, a name that only one object has (inside template copies too), or {"id": ...}.
// False with error set when the reference names no object or more than one.
bool resolve_reference(const Tree& tree, const Value& ref, NodeRoute& out, std::string& error);

}  // namespace eng
