#pragma once
// The AppLovin kit as the game calls it: initialise, and preload, query and show an interstitial of
// the default zone. It keeps its own readiness; the game asks it every time.
namespace kits {

class AppLovinKit {
public:
    virtual ~AppLovinKit() = default;
    virtual void initialise() = 0;
    virtual bool has_preloaded_interstitial() = 0;
    virtual void preload_interstitial() = 0;
    virtual void show_interstitial() = 0;
};

}  // namespace kits
