#pragma once
// Turns a network identifier into its adapter; anything without an adapter of its own (Orgy, values
// outside the list) gets the custom-ads adapter.
#include "game/ads/iads.h"
#include "game/ads/network_type.h"

namespace eng {
class Object;
}

namespace game {

class NetworkFactory {
public:
    // gameObject binds the Facebook adapter; the others ignore it.
    static IAds& Network(NetworkType type, eng::Object* gameObject);
};

}  // namespace game
