// The device's network and the outside services: reachability, how each sandbox ad network answers,
// and the web: where the cross-promotion server is, and the requests the game made.
#include <array>

#include "app/build_settings.h"
#include "app/driver/context.h"
#include "kits/ads/sandbox_ad_networks.h"
#include "kits/web/web_client.h"
#include "platform/game_settings.h"

namespace app::driver {

namespace {

using kits::FillMode;
using kits::SandboxNetwork;

// The order here is the order of the listing and of the names in the error. A network missing from
// this array can be neither listed nor configured by the ads command.
constexpr std::array networks = {SandboxNetwork::Chartboost, SandboxNetwork::AudienceNetwork,
                                 SandboxNetwork::AppLovin,   SandboxNetwork::IronSource,
                                 SandboxNetwork::VendorAds,  SandboxNetwork::CustomAds};

// This table and the next two serve both directions: name_of writes the word into an answer and
// pick reads it from a request, so a word from an answer can be sent back unchanged.
constexpr std::array<std::pair<FillMode, std::string_view>, 3> fill_names = {
    {{FillMode::FillsAfter, "fills"}, {FillMode::NeverFills, "never"}, {FillMode::Fails, "fails"}}};

constexpr std::array<std::pair<kits::ChartboostError, std::string_view>, 4> chartboost_errors = {
    {{kits::ChartboostError::Internal, "Internal"},
     {kits::ChartboostError::InternetUnavailable, "InternetUnavailable"},
     {kits::ChartboostError::NetworkFailure, "NetworkFailure"},
     {kits::ChartboostError::NoAdFound, "NoAdFound"}}};

constexpr std::array<std::pair<kits::ShowResult, std::string_view>, 3> show_results = {
    {{kits::ShowResult::Failed, "failed"}, {kits::ShowResult::Skipped, "skipped"}, {kits::ShowResult::Finished, "finished"}}};

// Gives "?" for a value the table lacks, so an enumerator added without a row shows up in answers
// instead of failing.
template <class E, std::size_t N>
std::string_view name_of(const std::array<std::pair<E, std::string_view>, N>& names, E e) {
    for (auto& [v, n] : names)
        if (v == e) return n;
    return "?";
}

// The reverse of name_of. The match is exact, case included, and anything else is an error that
// lists the accepted words; the list is complete by then because every row was passed.
template <class E, std::size_t N>
E pick(const Request& r, std::string_view key, const std::array<std::pair<E, std::string_view>, N>& names) {
    std::string got = r.text(key);
    std::string list;
    for (auto& [v, n] : names) {
        if (n == got) return v;
        list += (list.empty() ? "" : ", ") + std::string(n);
    }
    throw CommandError("\"" + std::string(key) + "\" must be one of " + list + ", not \"" + got + "\"");
}

// The keys are the ones the ads command accepts, so a description can serve as a template for a
// request.
eng::Value describe(const kits::SandboxBehaviour& b) {
    return eng::Value::Map{{"fill", std::string(name_of(fill_names, b.fill))},
                           {"fill_seconds", b.fill_seconds},
                           {"error", b.error},
                           {"chartboost_error", std::string(name_of(chartboost_errors, b.chartboost_error))},
                           {"rewarded", std::string(name_of(show_results, b.rewarded))}};
}

// A network's behaviour; Chartboost's also says which location the game asks for and which are cached.
eng::Value describe(kits::SandboxAdNetworks& sandbox, SandboxNetwork n) {
    eng::Value v = describe(sandbox.behaviour(n));
    if (n == SandboxNetwork::Chartboost) {
        const std::string location = sandbox.chartboost().last_location();
        auto cached = sandbox.chartboost().cached_locations();
        // No location yet is answered as an empty value rather than as an empty string.
        v.as_map().emplace_back("location", location.empty() ? eng::Value() : eng::Value(location));
        v.as_map().emplace_back("cached", eng::Value::Array(cached.begin(), cached.end()));
    }
    return v;
}

// Without "network" it describes all networks and changes nothing; with one it applies the given
// keys, if any, and describes that network.
eng::Value ads(const Request& r, Context& ctx) {
    kits::SandboxAdNetworks& sandbox = ctx.session.ads();
    if (!r.has("network")) {
        // Settings without a network would otherwise be dropped silently behind an ok answer.
        if (r.has("fill") || r.has("fill_seconds") || r.has("error") || r.has("chartboost_error") || r.has("rewarded"))
            throw CommandError("say which \"network\" to configure");
        eng::Value::Map all;
        for (auto n : networks) all.emplace_back(std::string(kits::sandbox_network_name(n)), describe(sandbox, n));
        return all;
    }
    std::string name = r.text("network");
    // Points into the constant array, so it stays valid after the loop; null means no name
    // matched. The loop runs to the end so that the error can list every name.
    const SandboxNetwork* network = nullptr;
    std::string list;
    for (auto& n : networks) {
        if (kits::sandbox_network_name(n) == name) network = &n;
        list += (list.empty() ? "" : ", ") + std::string(kits::sandbox_network_name(n));
    }
    if (!network) throw CommandError("\"network\" must be one of " + list + ", not \"" + name + "\"");

    // Everything is read before anything is set, so a bad key changes nothing.
    kits::SandboxBehaviour b = sandbox.behaviour(*network);
    if (r.has("fill")) b.fill = pick(r, "fill", fill_names);
    if (auto s = r.optional_number("fill_seconds", 0, 1e6)) b.fill_seconds = *s;
    // An empty text is accepted here, which clears the error.
    if (r.has("error")) b.error = r.text("error", true);
    if (r.has("chartboost_error")) b.chartboost_error = pick(r, "chartboost_error", chartboost_errors);
    if (r.has("rewarded")) b.rewarded = pick(r, "rewarded", show_results);
    // Keys left out keep their values, since b started as a copy: sending only "fill": "never"
    // leaves fill_seconds as it was.
    sandbox.set_behaviour(*network, b);
    return describe(sandbox, *network);
}

eng::Value reachability(const Request& r, Context& ctx) {
    static constexpr std::array<std::pair<eng::Reachability, std::string_view>, 3> names = {
        {{eng::Reachability::NotReachable, "none"},
         {eng::Reachability::ViaCarrierData, "carrier"},
         {eng::Reachability::ViaLocalArea, "local_area"}}};
    // A reference into the device, so the assignment below takes effect at once. A bad word throws
    // inside pick before anything is assigned, and without "value" the command only reports.
    eng::Reachability& current = ctx.engine().device().reachability;
    if (r.has("value")) current = pick(r, "value", names);
    return std::string(name_of(names, current));
}

// Only this machine: a script points the game at the test server it started, never at the outside world.
bool is_loopback_server(std::string_view address) {
    // Expects an address with a scheme; the comparison starts right after "://".
    std::string_view rest = address.substr(address.find("://") + 3);
    for (std::string_view host : {"127.0.0.1", "localhost", "[::1]"})
        if (rest.starts_with(host) && (rest.size() == host.size() || rest[host.size()] == ':')) return true;
    return false;
}

eng::Value describe(const kits::WebRequest& r) {
    eng::Value::Map m{{"url", r.url}, {"body", r.body == kits::WebBody::Picture ? "picture" : "text"}, {"done", r.done}};
    // Outcome fields appear only once the request is done, and "error" only if it also failed, so
    // a script should test "done" first.
    if (r.done) {
        m.emplace_back("ok", r.ok);
        m.emplace_back("status", static_cast<std::int64_t>(r.status));
        if (!r.ok) m.emplace_back("error", r.error);
    }
    return m;
}

// One command for three uses: set the server, wait for requests to finish, and list them. With no
// keys it only lists.
eng::Value web(const Request& r, Context& ctx) {
    auto* access = ctx.engine().system<kits::WebClient>();
    auto* settings = ctx.engine().system<kits::GameSettings>();
    if (!access || !settings) throw CommandError("this session has no web access");
    // Everything is checked before anything is set.
    std::optional<std::string> server;
    // Absent and empty differ: without the key the server stays as it is, while an empty text
    // removes it.
    if (r.has("server")) server = r.text("server", true);  // empty: no server
    if (server && !server->empty()) {
        // The override is tried on a throwaway copy, which applies the rules of the build settings
        // without touching the session's own.
        BuildSettings check = ctx.session.settings();
        std::string error;
        if (!apply_overrides(check, {{"cross_promotion_server", *server}}, error)) throw CommandError(error);
        if (!is_loopback_server(*server))
            throw CommandError("\"server\" must be on this machine (127.0.0.1, localhost or [::1]), not \"" + *server + "\"");
    }
    const double wait = r.optional_number("wait", 0, 60).value_or(0);
    // Set after "wait" has been read, so a wait out of range leaves the server alone, and before
    // settling, so the new address is in place during the wait.
    if (server) settings->cross_promotion_server = *server;
    // Without a wait, settle is not called at all; the true it yields then is not reported, as
    // "settled" is added only when a wait was asked for.
    bool settled = wait <= 0 || access->settle(wait);

    eng::Value::Array requests;
    std::int64_t in_flight = 0;
    // Listed after the wait, so requests that finished during it show as done. With three
    // requests, one of them unfinished, in_flight is 1.
    for (auto& q : access->requests()) {
        requests.push_back(describe(*q));
        in_flight += q->done ? 0 : 1;
    }
    eng::Value::Map out{{"server", settings->cross_promotion_server}, {"requests", std::move(requests)},
                        {"in_flight", in_flight}};
    if (wait > 0) out.emplace_back("settled", settled);
    return out;
}

}  // namespace

// Rows as for the input commands: the name, the keys the handler reads, the handler.
void add_network_commands(CommandTable& table) {
    table.push_back({"ads", {"network", "fill", "fill_seconds", "error", "chartboost_error", "rewarded"}, ads});
    table.push_back({"reachability", {"value"}, reachability});
    table.push_back({"web", {"server", "wait"}, web});
}

}  // namespace app::driver
