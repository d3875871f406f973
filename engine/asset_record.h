#pragma once
// Reads an asset file's data into a described record: the field codecs give type checks, defaults for
// keys left out and errors naming the field. Asset files cannot refer to scene objects or other assets.
#include <string>

#include "platform/engine/field_codec.h"

namespace eng::detail {

class NoReferences : public FieldContext {
public:
    Object* resolve_object(const Value&, std::string& error) override {
        error = "asset data cannot refer to scene objects";
        return nullptr;
    }
    std::shared_ptr<const void> resolve_asset(std::type_index, const Value&, std::string& error) override {
        error = "asset data cannot refer to other assets";
        return nullptr;
    }
};

// All or nothing: out is untouched when false is returned.
template <DescribedRecord R>
bool read_asset_record(const Value& v, R& out, std::string& error) {
    NoReferences ctx;
    std::string inner;
    if (Codec<R>::read(v, out, ctx, inner)) return true;
    error = inner.starts_with(".") ? inner.substr(1) : inner;
    return false;
}

}  // namespace eng::detail
