/*
 * Builds a read-only audio clip from asset data, refusing one without a usable length.
 */
#include "engine/asset_record.h"
#include "platform/engine/audio.h"

namespace eng {

std::shared_ptr<const AudioClip> AudioClip::parse(const std::string& name, const Value& v, std::string& error) {
    AudioClip c;
    c.length = -1;  // a clip must say how long it is
    if (!detail::read_asset_record(v, c, error)) return nullptr;
    // The -1 set above survives when the key is absent, so find tells a missing length from a
    // negative one. Zero is accepted.
    if (c.length < 0) {
        error = v.find("length") ? "length: must not be negative" : "length: missing";
        return nullptr;
    }
    c.name = name;
    return std::make_shared<const AudioClip>(std::move(c));
}

}  // namespace eng
