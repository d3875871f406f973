#pragma once
// The build settings game code reads: store links, the privacy address, the application's names and
// the cross-promotion server. The application installs them as an engine service from its settings
// file; game code reads them with engine.system<kits::GameSettings>(), and without one (tests that do
// not install it) uses these defaults.
#include <string>

#include "platform/engine/system.h"

namespace kits {

struct GameSettings : eng::System {
    std::string store_host = "play.google.com";        // app store links: https://<host>/store/apps/...
    std::string publisher_id;                          // the publisher's developer name on the store
    std::string privacy_link;                          // https address of the privacy policy
    std::string product_name = "Mission Shooter";
    std::string application_id = "com.studio.missionshooter";
    std::string cross_promotion_server;                // http(s)://host[:port] serving /scrape/data
};

}  // namespace kits
