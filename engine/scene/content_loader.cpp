/*
 * Fills the engine's asset store from the asset index and the template files, collecting problems
 * as it goes instead of stopping at the first. The order in load_content matters: kinds are
 * registered before load_index looks them up by name, and the index is loaded before the
 * templates, whose fields may name its assets. TemplateLoader is also the lookup it gives to the
 * tree reader and the field check, so a template that names another gets that one loaded first, by
 * recursion.
 */
#include "engine/scene/content_loader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/model/models.h"
#include "engine/terrain/terrains.h"
#include "engine/scene/asset_kinds.h"
#include "engine/scene/template_asset.h"
#include "engine/scene/tree_builder.h"
#include "platform/engine/engine.h"
#include "platform/engine/json.h"

namespace eng {

std::string asset_index_file(const std::string& assets_dir) { return assets_dir + "/assets.json"; }

std::string template_file(const std::string& assets_dir, const std::string& name) {
    return assets_dir + "/templates/" + name + ".json";
}

namespace {

namespace fs = std::filesystem;

// A file that can't be read or isn't a map ends the load; after that a fault costs only the kind
// or the asset it is in, and the loop goes on.
void load_index(Engine& engine, const std::string& dir, std::vector<std::string>& problems) {
    std::string file = asset_index_file(dir);
    std::error_code ec;
    if (!fs::exists(file, ec)) return;  // a game without clips or pictures needs no index
    std::string error;
    auto text = read_text_file(file, error);
    auto doc = text ? parse_json(*text, error) : std::nullopt;
    // An unset text means that reading failed, a set one that parsing did. Either way error holds
    // the reason.
    if (!doc) return problems.push_back(file + ": " + (text ? "not valid JSON: " : "") + error);
    if (!doc->is_map()) return problems.push_back(file + ": expected {\"<kind>\": {\"<name>\": ...}}");
    for (auto& [kind_name, entries] : doc->as_map()) {
        const AssetKind* kind = AssetKinds::global().find(kind_name);
        if (!kind) {
            std::string known;
            for (auto& k : AssetKinds::global().kinds()) known += (known.empty() ? "" : ", ") + k.name;
            problems.push_back(file + ": unknown asset kind \"" + kind_name + "\" (known: " + known + ")");
            continue;
        }
        if (!entries.is_map()) {
            problems.push_back(file + ": " + kind_name + ": expected {\"<name>\": data, ...}");
            continue;
        }
        for (auto& [name, data] : entries.as_map()) {
            std::string where = file + ": " + kind_name + " \"" + name + "\"";
            Value* source = &data;
            // Declared outside the block below because source may point into it until parse has
            // run.
            std::optional<Value> included;
            // "$file" counts only as the sole key: {"$file": "a.json"} is replaced by the contents
            // of a.json, while {"$file": "a.json", "length": 1} goes to the kind's parser
            // unchanged.
            if (const Value* f = data.find("$file"); f && data.as_map().size() == 1) {
                if (!f->is_string()) {
                    problems.push_back(where + ": \"$file\" must be a path relative to the assets folder");
                    continue;
                }
                std::string path = dir + "/" + f->as_string();
                auto body = read_text_file(path, error);
                if (body) included = parse_json(*body, error);
                if (!included) {
                    problems.push_back(path + ": " + (body ? "not valid JSON: " : "") + error);
                    continue;
                }
                source = &*included;
            }
            auto asset = kind->parse(name, *source, error);
            if (!asset) {
                problems.push_back(where + ": " + error);
                continue;
            }
            // Filed under the C++ type, not the kind name used in the file, because lookups ask by
            // type.
            engine.assets().add(kind->type, name, std::move(asset));
        }
    }
}

// Templates load on first use, so a template may copy or hold another whatever their file order.
class TemplateLoader final : public AssetLookup {
public:
    // Only lists the names, so that find knows every template before any is read:
    // templates/enemy.json becomes "enemy". A missing folder sets ec and leaves the list empty,
    // without a message.
    TemplateLoader(Engine& engine, std::string dir, std::vector<std::string>& problems)
        : engine_(engine), dir_(std::move(dir)), problems_(problems), store_(engine.assets()) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir_ + "/templates", ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                states_[entry.path().stem().string()] = State::Unread;
    }

    void load_all() {
        // Loading one template may change the state of others during this loop, but adds no names,
        // since find passes on only names already listed. The ignored text loses nothing: load has
        // put the details in problems_.
        for (auto& [name, state] : states_) {
            std::string ignored;
            if (state == State::Unread) load(name, ignored);
        }
    }

    // A template name without a file here goes to the store, like every other kind of asset.
    std::shared_ptr<const void> find(std::type_index kind, const std::string& name, std::string& error) override {
        if (kind == std::type_index(typeid(Template)) && states_.count(name)) return load(name, error);
        return store_.find(kind, name, error);
    }

private:
    // A template goes from Unread to Reading and ends as Loaded or Broken; it is never read twice.
    enum class State { Unread, Reading, Loaded, Broken };

    std::shared_ptr<const void> load(const std::string& name, std::string& error) {
        // The reference stays good through the nested loads below, as a std::map doesn't move its
        // elements.
        State& state = states_[name];
        if (state == State::Loaded) return engine_.assets().find(std::type_index(typeid(Template)), name);
        if (state == State::Broken) {
            error = "template \"" + name + "\" has problems of its own";
            return nullptr;
        }
        // Asked for again while still being read, so the templates form a loop. If a holds b and b
        // holds a, reading_ is [a, b] and the message ends in "(a -> b -> a)".
        if (state == State::Reading) {
            error = "template \"" + name + "\" contains itself";
            for (auto& n : reading_) error += (&n == &reading_.front() ? " (" : " -> ") + n;
            error += " -> " + name + ")";
            return nullptr;
        }
        state = State::Reading;
        reading_.push_back(name);
        std::string file = template_file(dir_, name);
        // Kept apart from problems_ so that only this template's own problems decide its state. A
        // nested template adds its messages to problems_ itself, ahead of the ones from here.
        std::vector<std::string> problems;
        auto text = read_text_file(file, error);
        auto doc = text ? parse_json(*text, error) : std::nullopt;
        std::shared_ptr<const Tree> tree;
        if (!doc) {
            problems.push_back(file + ": " + (text ? "not valid JSON: " : "") + error);
        } else {
            tree = read_tree(file, std::move(*doc), TreeForm::Template, *this, problems);
            // Runs even when read_tree found problems, so one load reports both sorts.
            auto more = check_fields(engine_, *tree, *this);
            problems.insert(problems.end(), more.begin(), more.end());
        }
        // Must come before the early return below, or a broken template would stay in the chain
        // shown by later loop messages.
        reading_.pop_back();
        if (!problems.empty()) {
            state = State::Broken;
            problems_.insert(problems_.end(), problems.begin(), problems.end());
            error = "template \"" + name + "\" has problems of its own";
            return nullptr;
        }
        state = State::Loaded;
        add_template(engine_.assets(), std::make_shared<const TemplateAsset>(name, tree));
        return engine_.assets().find(std::type_index(typeid(Template)), name);
    }

    Engine& engine_;
    std::string dir_;
    std::vector<std::string>& problems_;
    StoreLookup store_;
    std::map<std::string, State> states_;
    std::vector<std::string> reading_;
};

}  // namespace

std::vector<std::string> load_content(Engine& engine, const std::string& assets_dir) {
    register_engine_asset_kinds();
    install_models(engine, assets_dir);
    install_terrains(assets_dir);
    std::vector<std::string> problems;
    load_index(engine, assets_dir, problems);
    TemplateLoader templates(engine, assets_dir, problems);
    templates.load_all();
    return problems;
}

}  // namespace eng
