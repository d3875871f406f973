#pragma once
// Facts about the running application and the device, and the few things the game asks of them.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log;

// A query value made safe to put in an address: every byte but letters, digits and "-._~" as %XX.
std::string percent_encode(std::string_view value);

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalArea };

class Device {
public:
    std::string application_id = "com.studio.missionshooter";
    std::string product_name = "Mission Shooter";
    Reachability reachability = Reachability::ViaLocalArea;
    // Set by whoever starts the game inside an editor (and by tests); the headless and desktop games are not.
    bool in_editor = false;
    bool running_in_editor() const { return in_editor; }

    void vibrate() { ++vibrations_; }
    int vibrations() const { return vibrations_; }

    // Opens an outside address in the device's browser: the one way game code leaves the game. Only an
    // http:// or https:// address with a host and no spaces or control characters is opened; anything
    // else is logged and refused (returns false). Every opened address is recorded, and the front end
    // that has a browser opens it.
    bool open_url(std::string_view url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    // The log refusals go to; the engine sets its own.
    void set_log(Log* log) { log_ = log; }

    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

private:
    int vibrations_ = 0;
    std::vector<std::string> opened_urls_;
    bool quit_requested_ = false;
    Log* log_ = nullptr;
};

}  // namespace eng
