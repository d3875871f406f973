// The web's JSON reader: the engine's parser, which caps nesting and refuses repeated keys, and only a
// top-level object is accepted.
#include "kits/web/printable.h"
#include "platform/engine/json.h"
#include "platform/web.h"

namespace kits {

std::optional<eng::Value> parse_json_object(std::string_view text, std::string& error) {
    auto value = eng::parse_json(text, error);
    if (!value) {
        error = printable(error);  // it may quote the server's bytes
        return std::nullopt;
    }
    if (!value->is_map()) {
        error = std::string("expected a JSON object, got ") + value->kind_name();
        return std::nullopt;
    }
    return value;
}

}  // namespace kits
