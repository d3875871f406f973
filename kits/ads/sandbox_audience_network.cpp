/*
 * Imitates the ad objects of the Audience Network kit on top of the shared core. The factory
 * methods number and record each object; the object then records its own calls, and load() asks
 * the core for an answer that arrives on the kit thread. Handle and answer share an AdState, whose
 * mutex guards the loaded flag and the callbacks, while flags such as shown_ and disposed_ belong
 * to the main thread. The order to keep is create, set callbacks, load, then show or read the
 * texts once loaded.
 */
#include "kits/ads/sandbox_audience_network.h"

#include <mutex>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace kits {

namespace {

// What a kit-thread answer needs of an ad object; shared with the answer so dropping the handle is safe.
struct AdState {
    // Guards every member below: the game sets callbacks on the main thread while an answer may be
    // reading them on the kit thread.
    std::mutex mutex;
    AdCallback on_loaded, on_media, on_impression, on_click;
    AdErrorCallback on_failed;
    bool loaded = false;

    // Returns a copy, so the lock is released before the caller runs the callback. A callback run
    // under the lock would deadlock as soon as it set another callback or asked whether the ad is
    // loaded.
    template <class F>
    F get(F AdState::*member) {
        std::lock_guard lock(mutex);
        return this->*member;
    }
    void set_loaded(bool on) {
        std::lock_guard lock(mutex);
        loaded = on;
    }
    bool is_loaded() {
        std::lock_guard lock(mutex);
        return loaded;
    }
    // Replaces the earlier callback, so there is one per event; an empty one turns the event off,
    // since callers test it before the call.
    template <class F>
    void set(F AdState::*member, F callback) {
        std::lock_guard lock(mutex);
        this->*member = std::move(callback);
    }
};

// Main-thread part common to the three kinds of ad object.
class SandboxAd {
public:
    SandboxAd(std::shared_ptr<SandboxCore> core, std::string name)
        : core_(std::move(core)), name_(std::move(name)), state_(std::make_shared<AdState>()) {}

    void record(const std::string& call) { core_->record(name_ + "." + call); }
    void do_register(eng::Object& object) { record("register_with(" + object.path() + ")"); }
    // Answers the load on the kit thread: loaded, did-load (then any after_load), or did-fail.
    void do_load(AdCallback AdState::*after_load = nullptr) {
        record("load()");
        auto state = state_;
        core_->answer_load(
            SandboxNetwork::AudienceNetwork,
            [state, after_load] {
                // Set before the callbacks run, so a show() made in response to on_loaded already
                // finds the ad loaded.
                state->set_loaded(true);
                // The callback is looked up when the answer arrives, not when load() is called, so
                // one set in between is still used.
                if (auto cb = state->get(&AdState::on_loaded)) cb();
                if (after_load)
                    if (auto cb = state->get(after_load)) cb();
            },
            [state](const SandboxBehaviour& b) {
                // Passes on the configured error text and leaves the loaded flag untouched.
                if (auto cb = state->get(&AdState::on_failed)) cb(b.error);
            });
    }

    std::shared_ptr<SandboxCore> core_;
    std::string name_;
    std::shared_ptr<AdState> state_;
};

// SandboxAd is a private base, so callers see just the kit's interface. The inherited constructor
// takes the core and the recorded name.
class Interstitial final : public AudienceInterstitial, SandboxAd {
public:
    using SandboxAd::SandboxAd;
    void register_with(eng::Object& object) override { do_register(object); }
    void set_on_loaded(AdCallback cb) override { state_->set(&AdState::on_loaded, std::move(cb)); }
    void set_on_failed(AdErrorCallback cb) override { state_->set(&AdState::on_failed, std::move(cb)); }
    void load() override { do_load(); }
    void show() override {
        record("show()");
        // One object shows at most once: shown_ is not reset, so another load() does not allow a
        // second show. The call has been recorded by now, so an ignored show still appears in the
        // list.
        if (shown_ || !state_->is_loaded()) return;
        shown_ = true;
        core_->show_ad(SandboxNetwork::AudienceNetwork, nullptr);
    }

private:
    bool shown_ = false;
};

class BannerView final : public AudienceBannerView, SandboxAd {
public:
    using SandboxAd::SandboxAd;
    void register_with(eng::Object& object) override { do_register(object); }
    void set_on_loaded(AdCallback cb) override { state_->set(&AdState::on_loaded, std::move(cb)); }
    void set_on_failed(AdErrorCallback cb) override { state_->set(&AdState::on_failed, std::move(cb)); }
    void set_on_impression(AdCallback cb) override { state_->set(&AdState::on_impression, std::move(cb)); }
    void set_on_click(AdCallback cb) override { state_->set(&AdState::on_click, std::move(cb)); }
    void load() override { do_load(); }
    void show(BannerPosition) override {
        record("show(top)");
        eng::Engine* engine = core_->engine();
        // Ignored after dispose(), while a strip is already up, without an engine, or before a
        // successful load.
        if (disposed_ || strip_ || !engine || !state_->is_loaded()) return;
        eng::Object* strip = engine->create_object("SandboxBanner");
        auto* text = strip->add_component<eng::Text>();
        const eng::Vec2 screen = engine->input().screen_size();
        text->text = "Sandbox banner";
        // A full-width strip 50 high at the top edge: on a screen 1080 high it covers y 1030 to
        // 1080.
        text->rect = {0, screen.y - 50, screen.x, 50};
        strip_ = strip;
        auto state = state_;
        // The impression goes through the core with no delay instead of being called here, so the
        // game's callback does not run inside show().
        core_->later(0, [state] {
            if (auto cb = state->get(&AdState::on_impression)) cb();
        });
    }
    bool dispose() override {
        record("dispose()");
        if (disposed_) return false;
        disposed_ = true;
        // The strip is an ordinary scene object that may already have gone or be on its way out,
        // so it is destroyed only if it still exists, the engine is there and no destruction is
        // under way.
        if (eng::Object* strip = strip_.get(); strip && core_->engine() && !strip->destroying())
            core_->engine()->destroy(strip);
        return true;
    }
    bool exists() const override { return !disposed_; }

private:
    bool disposed_ = false;
    eng::Ref<eng::Object> strip_;
};

// Has no visible object of its own: the game draws the texts and reports the areas that react to
// touch, which are only recorded here.
class NativeBanner final : public AudienceNativeBanner, SandboxAd {
public:
    using SandboxAd::SandboxAd;
    void register_with(eng::Object& object) override { do_register(object); }
    void set_on_loaded(AdCallback cb) override { state_->set(&AdState::on_loaded, std::move(cb)); }
    void set_on_media_downloaded(AdCallback cb) override { state_->set(&AdState::on_media, std::move(cb)); }
    void set_on_failed(AdErrorCallback cb) override { state_->set(&AdState::on_failed, std::move(cb)); }
    void set_on_impression(AdCallback cb) override { state_->set(&AdState::on_impression, std::move(cb)); }
    void set_on_click(AdCallback cb) override { state_->set(&AdState::on_click, std::move(cb)); }
    // A successful load runs on_loaded first and on_media straight after it; a failed one runs
    // neither.
    void load() override { do_load(&AdState::on_media); }
    void register_for_interaction(eng::ScreenRect icon, eng::ScreenRect cta) override {
        auto rect = [](const eng::ScreenRect& r) {
            // Fractions are cut off, so a rectangle at 10.7, 20 with size 300 by 50 is recorded as
            // "[10 20 300 50]".
            return "[" + std::to_string(static_cast<int>(r.x)) + " " + std::to_string(static_cast<int>(r.y)) + " " +
                   std::to_string(static_cast<int>(r.width)) + " " + std::to_string(static_cast<int>(r.height)) + "]";
        };
        record("register_for_interaction(" + rect(icon) + ", " + rect(cta) + ")");
    }
    std::string advertiser_name() const override { return part(SandboxAudienceNetwork::advertiser); }
    std::string sponsored_label() const override { return part(SandboxAudienceNetwork::sponsored); }
    std::string call_to_action() const override { return part(SandboxAudienceNetwork::call_to_action); }
    bool dispose() override {
        record("dispose()");
        // Only the first call returns true. From then on exists() is false and the three texts
        // read empty.
        if (disposed_) return false;
        disposed_ = true;
        return true;
    }
    bool exists() const override { return !disposed_; }

private:
    // Empty until a load has succeeded and again after dispose().
    std::string part(const char* text) const { return !disposed_ && state_->is_loaded() ? text : ""; }
    bool disposed_ = false;
};

}  // namespace

// One counter serves all three kinds of ad, so a name identifies a single object in the record.
// When filtering by prefix include the dot, as "audience#1" also matches "audience#10".
std::string SandboxAudienceNetwork::next_name() { return "audience#" + std::to_string(next_id_++); }

std::unique_ptr<AudienceInterstitial> SandboxAudienceNetwork::create_interstitial(std::string_view placement) {
    std::string name = next_name();
    // The placement appears only in this line; later calls carry just the name, so this is where
    // the two can be matched.
    core_->record("audience.create_interstitial(" + std::string(placement) + ") -> " + name);
    return std::make_unique<Interstitial>(core_, std::move(name));
}

std::unique_ptr<AudienceBannerView> SandboxAudienceNetwork::create_banner_view(std::string_view placement, BannerSize) {
    std::string name = next_name();
    core_->record("audience.create_banner_view(" + std::string(placement) + ", 50) -> " + name);
    return std::make_unique<BannerView>(core_, std::move(name));
}

std::unique_ptr<AudienceNativeBanner> SandboxAudienceNetwork::create_native_banner(std::string_view placement) {
    std::string name = next_name();
    core_->record("audience.create_native_banner(" + std::string(placement) + ") -> " + name);
    return std::make_unique<NativeBanner>(core_, std::move(name));
}

}  // namespace kits
