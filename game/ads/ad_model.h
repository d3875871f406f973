#pragma once
// The promoted game as the cross-promotion server describes it: read from its JSON answer by name.
#include <string>

#include "platform/engine/field_codec.h"

namespace game {

struct AdModel {
    std::string pakagenname;  // the promoted game's application identifier on the app store
    std::string url;          // address of the promotion picture (big banner only)
    int bit = 0;              // carried, not used

    static void describe(eng::RecordBuilder<AdModel>& r) {
        r.field("pakagenname", &AdModel::pakagenname).field("url", &AdModel::url).field("bit", &AdModel::bit);
    }
};

}  // namespace game
