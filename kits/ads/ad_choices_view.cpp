/*
 * Describes a scene component with a serialised rectangle and a runtime state that holds the
 * advertiser name of the last bound ad.
 */
#include "platform/ads_audience_network.h"

namespace kits {

void AdChoicesView::describe(eng::TypeBuilder<AdChoicesView>& t) {
    t.name("AdChoicesView");
    t.field("rect", &AdChoicesView::rect);
    t.state("bound_advertiser", &AdChoicesView::bound_advertiser_);
}

void AdChoicesView::bind(const AudienceNativeBanner& ad) { bound_advertiser_ = ad.advertiser_name(); }

}  // namespace kits
