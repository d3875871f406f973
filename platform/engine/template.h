#pragma once
// A template: an object tree read from a template file and checked when it was loaded, copied into the
// running scene as often as wanted. Components hold templates as fields of type
// std::shared_ptr<const eng::Template>, authored as the template's name.
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/math.h"

namespace eng {

class Engine;
class Object;
class Template;

// Copies the template's objects under parent (nullptr: at the top level) with the root at a world
// position and rotation; references inside the copy point into the copy. Every component of the copy
// has its field values before any of them is created. Returns the root of the copy.
Object* instantiate(Engine& engine, const Template& original, Vec3 position, Quat rotation, Object* parent = nullptr);
// The same for a template field; an empty one is logged and gives nullptr.
Object* instantiate(Engine& engine, const std::shared_ptr<const Template>& original, Vec3 position, Quat rotation,
                    Object* parent = nullptr);

class Template {
public:
    virtual ~Template() = default;
    const std::string& name() const { return name_; }

protected:
    explicit Template(std::string name) : name_(std::move(name)) {}
    virtual Object* copy_into(Engine& engine, Object* parent) const = 0;

private:
    friend Object* instantiate(Engine&, const Template&, Vec3, Quat, Object*);
    std::string name_;
};

}  // namespace eng
