// Fuzzes what the web access does with a server's bytes: the first byte picks the record reader
// ('j' and anything else) or the picture decoder ('p'); the rest is the body. Nothing may crash, leak or
// hang, a record is filled only from one JSON object, and a decoded picture is within the size cap
// with exactly its pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kits/web/web_limits.h"
#include "platform/picture_decoder.h"
#include "platform/web.h"
#include "tests/kits/promo_record.h"

namespace {

using web_test::Promo;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 'p') {
        const int side = kits::WebLimits{}.picture_side;
        std::string error;
        auto sprite = kits::decode_picture(body, side, "fuzz", error);
        if (!sprite) {
            if (error.empty()) __builtin_trap();  // refused without saying why
            return 0;
        }
        if (sprite->width < 1 || sprite->height < 1 || sprite->width > side || sprite->height > side) __builtin_trap();
        if (!sprite->pixels || sprite->pixels->size() != static_cast<std::size_t>(sprite->width * sprite->height * 4))
            __builtin_trap();
        return 0;
    }
    Promo p;
    std::string reason;
    const bool read = kits::read_record(body, p, reason);
    std::string error;
    const bool object = kits::parse_json_object(body, error).has_value();
    if (read != object) __builtin_trap();
    if (!read && reason.empty()) __builtin_trap();  // refused without saying why
    if (!read && (!p.pakagenname.empty() || !p.url.empty() || p.bit != 0)) __builtin_trap();  // half-read
    return 0;
}
