#pragma once
// Registers the ad kits' scene components (AdChoicesView) so scene files can name them.
namespace kits {
void register_ad_kit_components();
}
