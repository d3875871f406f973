/*
 * Names the kind a value holds; whatever passes none of the tests counts as an object.
 */
#include "platform/engine/value.h"

namespace eng {

const char* Value::kind_name() const {
    if (is_null()) return "null";
    if (is_bool()) return "bool";
    if (is_number()) return "number";
    if (is_string()) return "string";
    if (is_array()) return "array";
    return "object";
}

}  // namespace eng
