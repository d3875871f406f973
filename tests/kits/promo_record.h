#pragma once
// A record shaped like the promotion the cross-promotion server describes (the game's AdModel), for the
// web kit's tests, fuzz target and benchmark, which cannot include game code.
#include <string>

#include "platform/engine/field_codec.h"

namespace web_test {

struct Promo {
    std::string pakagenname;
    std::string url;
    int bit = 0;
    static void describe(eng::RecordBuilder<Promo>& r) {
        r.field("pakagenname", &Promo::pakagenname).field("url", &Promo::url).field("bit", &Promo::bit);
    }
};

}  // namespace web_test
