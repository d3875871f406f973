// Scene-wide look-ups by name, path, tag and component kind.
#include <algorithm>
#include <typeinfo>

#include "engine/internals.h"

namespace eng {

namespace {
// The first usable match in objects_ order wins, so an unusable object of the same name is passed
// over, not returned as a miss. With a slash, "A/B/C" splits at the first one: "A" must name a
// root, and find_child gets "B/C".
Object* find_impl(const std::vector<Object*>& objects, std::string_view name_or_path, bool include_inactive) {
    auto usable = [&](const Object* o) { return !o->destroying() && (include_inactive || o->active_in_hierarchy()); };
    auto slash = name_or_path.find('/');
    if (slash == std::string_view::npos) {
        for (Object* o : objects)
            if (o->name() == name_or_path && usable(o)) return o;
        return nullptr;
    }
    std::string_view first = name_or_path.substr(0, slash), rest = name_or_path.substr(slash + 1);
    for (Object* o : objects) {
        // An inactive root is not skipped here: usable(hit) decides, since the hit's hierarchy
        // state already reflects its ancestors. If the hit is unusable, the next root of the same
        // name is tried.
        if (o->parent() || o->name() != first || o->destroying()) continue;
        Object* hit = o->find_child(rest);
        if (hit && usable(hit)) return hit;
    }
    return nullptr;
}
}  // namespace

Object* Engine::find(std::string_view name_or_path) const { return find_impl(objects_, name_or_path, false); }

Object* Engine::find_including_inactive(std::string_view name_or_path) const {
    return find_impl(objects_, name_or_path, true);
}

Component* Engine::find_component(std::string_view kind_name) const {
    for (Object* o : objects_)
        if (o->active_in_hierarchy() && !o->destroying())
            if (Component* c = o->get_component(kind_name)) return c;
    return nullptr;
}

// Object order decides first and serial breaks ties within an object: (2, 9) comes before (3, 4),
// which comes before (3, 7).
bool Engine::Internals::KindEntry::before(const KindEntry& a, const KindEntry& b) {
    return a.object_order != b.object_order ? a.object_order < b.object_order : a.serial < b.serial;
}

// The key reads the component's current serial, so it is valid only after add_kind has assigned
// one and before remove_kind clears it.
Engine::Internals::KindEntry Engine::Internals::KindEntry::of(Component& c) {
    return {c.object().order(), EngineAccess::state(c).serial, &c};
}

void Engine::Internals::add_kind(Component& c) {
    if (c.object().order() == 0) return;  // a stand-in of a background load: not the engine's
    // Serials start at 1, which leaves 0 to mean "not listed"; remove_kind returns early on it.
    EngineAccess::state(c).serial = next_component_serial++;
    auto& list = kinds[std::type_index(typeid(c))];
    // The map owns each list through a pointer, so the raw pointers in kinds_in_order and in the
    // queries stay valid when the map rehashes.
    if (!list) {
        list = std::make_unique<KindList>();
        kinds_in_order.push_back(list.get());
    }
    auto& entries = list->entries;
    const KindEntry entry = KindEntry::of(c);
    // Nearly always the newest object's; a component added later to an older object goes in its place.
    if (entries.empty() || KindEntry::before(entries.back(), entry)) entries.push_back(entry);
    else entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, KindEntry::before), entry);
}

// Needs the component still whole, since typeid must give the type it was added under. The entry
// is nulled, not erased, and compact_kinds closes the hole later.
void Engine::Internals::remove_kind(Component& c) {
    if (EngineAccess::state(c).serial == 0) return;
    auto it = kinds.find(std::type_index(typeid(c)));
    if (it == kinds.end()) return;
    auto& entries = it->second->entries;
    // Destruction keeps the key, so the entry is found by halving even among earlier holes.
    auto at = std::lower_bound(entries.begin(), entries.end(), KindEntry::of(c), KindEntry::before);
    if (at == entries.end() || at->component != &c) return;
    at->component = nullptr;
    it->second->holes = true;
    EngineAccess::state(c).serial = 0;
}

void Engine::Internals::compact_kinds() {
    for (KindList* list : kinds_in_order)
        if (list->holes) {
            std::erase_if(list->entries, [](const KindEntry& e) { return !e.component; });
            list->holes = false;
        }
}

// Returns a reference to kind_answer, which the next call refills whatever its query, so the
// result must be used or copied before then.
const std::vector<Component*>& Engine::components_of_kind(std::type_index query, bool (*is_a)(const Component&),
                                                           bool first_only) const {
    auto& in = *internals_;
    auto& q = in.kind_queries[query];
    while (q.seen < in.kinds_in_order.size()) q.untested.push_back(in.kinds_in_order[q.seen++]);
    // A kind is tested on any one of its components: every one of them has the same answer.
    std::erase_if(q.untested, [&](Internals::KindList* list) {
        for (const auto& e : list->entries)
            if (e.component) {
                if (is_a(*e.component)) q.matching.push_back(list);
                return true;
            }
        // A kind with no live component stays untested and is tried again at the next query.
        return false;
    });
    auto usable = [](const Component* c) {
        return c && c->object().active_in_hierarchy() && !c->object().destroying() &&
               !EngineAccess::state(*c).destroy_pending;
    };
    in.kind_found.clear();
    for (Internals::KindList* list : q.matching)
        for (const auto& e : list->entries)
            if (usable(e.component)) {
                in.kind_found.push_back(e);
                // This leaves only the inner loop, so each matching kind offers its first usable
                // entry. With offers from objects 7 and 3, the sort puts 3 in front and the resize
                // keeps it.
                if (first_only) break;
            }
    if (q.matching.size() > 1) std::sort(in.kind_found.begin(), in.kind_found.end(), Internals::KindEntry::before);
    if (first_only && in.kind_found.size() > 1) in.kind_found.resize(1);
    in.kind_answer.clear();
    for (const auto& e : in.kind_found) in.kind_answer.push_back(e.component);
    return in.kind_answer;
}

// Tag lists are in creation order, so the oldest active object with the tag is returned.
Object* Engine::find_with_tag(std::string_view tag) const {
    auto it = internals_->tagged.find(tag);
    if (it != internals_->tagged.end())
        for (Object* o : it->second)
            if (o->active_in_hierarchy() && !o->destroying()) return o;
    return nullptr;
}

std::vector<Object*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<Object*> out;
    auto it = internals_->tagged.find(tag);
    if (it != internals_->tagged.end())
        for (Object* o : it->second)
            if (o->active_in_hierarchy() && !o->destroying()) out.push_back(o);
    return out;
}

}  // namespace eng
