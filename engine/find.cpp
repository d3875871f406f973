// Scene-wide look-ups by name, path and tag.
#include "engine/internals.h"

namespace eng {

namespace {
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
