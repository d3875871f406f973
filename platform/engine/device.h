#pragma once
// Facts about the running application and the device, and the few things the game asks of them.
#include <string>
#include <vector>

namespace eng {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalArea };

class Device {
public:
    std::string application_id = "com.studio.missionshooter";
    std::string product_name = "Mission Shooter";
    Reachability reachability = Reachability::ViaLocalArea;
    bool running_in_editor() const { return false; }

    void vibrate() { ++vibrations_; }
    int vibrations() const { return vibrations_; }

    // Recorded; the desktop front end opens only http and https addresses.
    void open_url(std::string url) { opened_urls_.push_back(std::move(url)); }
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }

    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

private:
    int vibrations_ = 0;
    std::vector<std::string> opened_urls_;
    bool quit_requested_ = false;
};

}  // namespace eng
