#pragma once
// Changes made to a running scene (the in-game scene editor's edits) written back into the scene's file.
// The file then says what was set, and every byte outside the changed values stays as authored, so the
// saved file differs from the old one only where it was edited.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/value.h"

namespace eng {

class Engine;

struct SceneEdit {
    std::string object;     // the object's path from its root, as Object::path() gives it
    std::string component;  // the component's kind; empty for a property of the object itself
    int ordinal = 0;        // which of the object's components of that kind (0: the first)
    // The component's field, or "enabled" for the component's own switch; for the object: "active",
    // "tag", "layer", "position", "rotation" or "scale" (local values).
    std::string field;
    Value value;            // as a scene file spells it
};

// Applies the edits in order to the text of a scene file, which must be valid JSON; the templates it
// copies are the engine's (those of its asset store). Returns the new
// text, or nothing, with one problem for each edit the file cannot hold: an object it does not have
// (made while the game ran, or sharing its name with a sibling), a component it does not give the
// object, an object property or a component's switch inside a template copy (there the file sets only
// component fields), or the second component of a kind inside a copy. Nothing is applied then.
std::optional<std::string> apply_scene_edits(Engine& engine, std::string_view text,
                                             const std::vector<SceneEdit>& edits, std::vector<std::string>& problems);

// A value as scene files write it inline: {"key": value}, [a, b], a number as short as reads back the
// same (one that a float holds exactly, as the float's shortest text).
std::string inline_json(const Value& value);

}  // namespace eng
