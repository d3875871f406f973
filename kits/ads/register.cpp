/*
 * Adds the AdChoicesView component type to the engine's type registry.
 */
#include "kits/ads/register.h"

#include "platform/ads_audience_network.h"

namespace kits {

void register_ad_kit_components() { eng::register_type<AdChoicesView>(); }

}  // namespace kits
