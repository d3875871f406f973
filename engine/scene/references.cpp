/*
 * Turns a reference into a route of node indices by one of three lookups. An id goes straight to
 * the tree's id table, text with a slash is walked name by name from the roots, and other text is
 * searched for through the tree and its copies. The two text lookups share one route, which grows
 * on entering a copy and shrinks on leaving it. They stop at two hits, enough to tell a unique
 * match from an ambiguous one.
 */
#include "engine/scene/references.h"

#include <string_view>

namespace eng {

namespace {

using Hits = std::vector<NodeRoute>;

// The views point into the caller's text, which must outlive them. There is at least one part, and
// empty parts are kept: "a//b" gives "a", "" and "b".
std::vector<std::string_view> split_path(std::string_view path) {
    std::vector<std::string_view> parts;
    while (true) {
        auto slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) return parts;
        path = path.substr(slash + 1);
    }
}

// node has matched parts[i - 1]; matches the rest below it. Stops once two hits show ambiguity.
void match_below(const Tree& t, int node, const std::vector<std::string_view>& parts, std::size_t i, NodeRoute& route,
                 Hits& hits) {
    if (hits.size() > 1) return;
    if (i == parts.size()) {
        hits.push_back(route);
        hits.back().push_back(node);
        return;
    }
    const NodeDoc& n = t.nodes[static_cast<std::size_t>(node)];
    // A copy node has no children of its own. The objects below it are the children of its
    // template's root, so from here on the indices belong to the template's tree.
    const Tree& below = n.copy_of ? *n.copy_of : t;
    const std::vector<int>& children = n.copy_of ? below.nodes.front().children : n.children;
    // With a copy at node 3 whose template has Gun at node 2, "Enemy/Gun" gives {3, 2}, while
    // "Enemy" alone gives {3}.
    if (n.copy_of) route.push_back(node);
    for (int ch : children)
        if (below.nodes[static_cast<std::size_t>(ch)].name == parts[i])
            match_below(below, ch, parts, i + 1, route, hits);
    if (n.copy_of) route.pop_back();
}

// Every object of t named name, those inside template copies included.
void match_name(const Tree& t, std::string_view name, bool skip_root, NodeRoute& route, Hits& hits) {
    for (std::size_t i = 0; i < t.nodes.size() && hits.size() < 2; ++i) {
        const NodeDoc& n = t.nodes[i];
        if (n.name == name && !(i == 0 && skip_root)) {
            hits.push_back(route);
            hits.back().push_back(static_cast<int>(i));
        }
        if (n.copy_of) {
            // The copy's root is this node, under this node's name.
            route.push_back(static_cast<int>(i));
            match_name(*n.copy_of, name, true, route, hits);
            route.pop_back();
        }
    }
}

}  // namespace

bool resolve_reference(const Tree& tree, const Value& ref, NodeRoute& out, std::string& error) {
    if (ref.is_map()) {
        const Value* id = ref.find("id");
        if (!id || !id->is_string() || ref.as_map().size() != 1) {
            error = "expected an object reference: a path, a name or {\"id\": \"...\"}";
            return false;
        }
        auto it = tree.ids.find(id->as_string());
        if (it == tree.ids.end()) {
            error = "no object with id \"" + id->as_string() + "\"";
            return false;
        }
        out = {it->second};
        return true;
    }
    if (!ref.is_string() || ref.as_string().empty()) {
        error = std::string("expected an object reference (a path, a name or {\"id\": ...}), got ") + ref.kind_name();
        return false;
    }
    const std::string& text = ref.as_string();
    Hits hits;
    NodeRoute route;
    if (text.find('/') == std::string::npos) {
        match_name(tree, text, false, route, hits);
    } else {
        auto parts = split_path(text);
        // Roots sharing a name are all tried, so two roots named "Canvas" leave "Canvas/Panel"
        // unique as long as one of them has a "Panel".
        for (int root : tree.roots)
            if (tree.nodes[static_cast<std::size_t>(root)].name == parts.front())
                match_below(tree, root, parts, 1, route, hits);
    }
    if (hits.empty()) {
        error = "no object \"" + text + "\"";
        return false;
    }
    if (hits.size() > 1) {
        error = "\"" + text + "\" names more than one object; use a full path or an id";
        return false;
    }
    out = std::move(hits.front());
    return true;
}

}  // namespace eng
