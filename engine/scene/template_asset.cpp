/*
 * Makes live objects from a loaded template and registers templates in the asset store.
 * instantiate checks the parent, brackets the work with begin_build and end_build, and has
 * copy_into make the objects and then fill in their fields. The given position and rotation are
 * set on the root before the build ends.
 */
#include "engine/scene/template_asset.h"

#include "engine/scene/tree_builder.h"
#include "platform/engine/engine.h"

namespace eng {

Object* TemplateAsset::copy_into(Engine& engine, Object* parent) const {
    EngineMaker maker(engine);
    BuiltTree built;
    make_objects(*tree_, maker, built, parent);
    StoreLookup assets(engine.assets());
    // The template was checked against these assets when it was loaded, so this reports only if the
    // store has lost something since.
    apply_fields(*tree_, built, assets, true, [&](std::string p) { engine.log().error("copy of template: " + p); });
    // A template has one root and lists parents before children, so the first object is the copy's
    // root.
    return built.objects.front();
}

void add_template(AssetStore& store, std::shared_ptr<const TemplateAsset> t) {
    // Read before t is moved from in the call below.
    std::string name = t->name();
    store.add<Template>(std::move(name), std::shared_ptr<const Template>(std::move(t)));
}

Object* instantiate(Engine& engine, const Template& original, Vec3 position, Quat rotation, Object* parent) {
    if (parent && (!parent->alive() || parent->destroying())) {
        engine.log().warn("copy of template \"" + original.name() + "\"", "", "its parent is gone; placed at the top level");
        parent = nullptr;
    }
    engine.begin_build();
    Object* root = original.copy_into(engine, parent);
    root->set_position(position);
    root->set_rotation(rotation);
    engine.end_build();
    return root;
}

Object* instantiate(Engine& engine, const std::shared_ptr<const Template>& original, Vec3 position, Quat rotation,
                    Object* parent) {
    if (!original) {
        engine.log().warning("cannot copy an empty template reference");
        return nullptr;
    }
    return instantiate(engine, *original, position, rotation, parent);
}

}  // namespace eng
