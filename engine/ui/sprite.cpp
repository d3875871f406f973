/*
 * Turns a parsed asset record into an immutable shared sprite, or returns nullptr with the reason
 * in error.
 */
#include "engine/asset_record.h"
#include "platform/engine/ui.h"

namespace eng {

std::shared_ptr<const Sprite> Sprite::parse(const std::string& name, const Value& v, std::string& error) {
    Sprite s;
    if (!detail::read_asset_record(v, s, error)) return nullptr;
    if (s.width < 0 || s.height < 0) {
        error = "width and height must not be negative";
        return nullptr;
    }
    // Written as !(>= 0) so a NaN border fails too; a zero width or height skips its half-size
    // check.
    if (!(s.border >= 0) || (s.width > 0 && 2 * s.border > s.width) || (s.height > 0 && 2 * s.border > s.height)) {
        error = "border must be between 0 and half the picture's width and height";
        return nullptr;
    }
    s.name = name;
    return std::make_shared<const Sprite>(std::move(s));
}

}  // namespace eng
