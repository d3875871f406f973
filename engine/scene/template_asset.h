#pragma once
// The template asset as the engine holds it: a checked tree read from a template file.
#include <memory>
#include <string>

#include "engine/scene/scene_tree.h"
#include "platform/engine/assets.h"
#include "platform/engine/template.h"

namespace eng {

class TemplateAsset final : public Template {
public:
    TemplateAsset(std::string name, std::shared_ptr<const Tree> tree)
        : Template(std::move(name)), tree_(std::move(tree)) {}
    const std::shared_ptr<const Tree>& tree() const { return tree_; }

protected:
    Object* copy_into(Engine& engine, Object* parent) const override;

private:
    std::shared_ptr<const Tree> tree_;
};

// As the asset store keeps templates: under the Template kind, through the base class.
void add_template(AssetStore& store, std::shared_ptr<const TemplateAsset> t);

}  // namespace eng
