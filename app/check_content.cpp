/*
 * Runs the content checks over an assets folder and gathers their messages in one list, going on
 * after a failure so that a single run shows as much as possible. An engine with the content
 * installed prepares each scene; the prepared scene is then built into a fresh engine, where the
 * checks that need live objects run. Mission data is compared across scenes, and the build list is
 * held against the scene files and the game's scene table. The navigation bake walks the same
 * folder, and both commands turn an empty problem list into exit code 0.
 */
#include "app/check_content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <typeindex>

#include "app/build_settings.h"
#include "app/check_levels.h"
#include "app/check_models.h"
#include "app/check_terrain.h"
#include "app/content.h"
#include "engine/navigation/nav_bake.h"
#include "engine/scene/content_loader.h"
#include "engine/scene/file_scenes.h"
#include "front/clip_file.h"
#include "front/pictures.h"
#include "game/menus/menu_wiring.h"
#include "game/mission/game_data.h"
#include "game/shared/scene_table.h"
#include "platform/engine/audio.h"
#include "platform/engine/json.h"
#include "platform/engine/ui.h"

namespace app {

namespace {
// Returns names without folder or extension. They are sorted because directory order is
// unspecified: the order decides how problems are listed and which scene's missions the others are
// compared with. With the error code, a folder that cannot be opened gives an empty list instead
// of an exception.
std::vector<std::string> json_files(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}
// Every clip and picture of the asset index needs its file, within the limits the window plays and
// draws them with, and a clip as long as the index says (sources judge by it when a sound is over).
// One that fails is taken out of engine's assets, so a scene that names it is refused as naming an
// asset that does not exist.
void check_media(eng::Engine& engine, const std::string& assets_dir, std::vector<std::string>& problems) {
    std::string error;
    const auto text = eng::read_text_file(assets_dir + "/assets.json", error);
    const auto index = text ? eng::parse_json(*text, error) : std::nullopt;
    if (!index || !index->is_map()) return;  // the asset loader has reported it
    const std::string where = assets_dir + "/assets.json: ";
    if (const eng::Value* clips = index->find("AudioClip"); clips && clips->is_map())
        for (const auto& [name, record] : clips->as_map()) {
            const std::string path = assets_dir + "/clips/" + name + ".wav";
            front::ClipHeader header;
            std::string why;
            bool ok = std::filesystem::is_regular_file(path) && front::read_clip_header(path, header, why);
            // An empty why means the file test failed and the header was never read; otherwise the
            // reader's own words are put after the path.
            if (!ok && why.empty()) why = "has no file " + path;
            else if (!ok) why = "file " + path + " " + why;
            const eng::Value* length = record.is_map() ? record.find("length") : nullptr;
            // The length is compared only when the header was read and the index gives a number.
            // Up to 0.05 s of difference is let through: against 2.00 s in the index, 2.04 s
            // passes and 2.06 s is reported.
            if (ok && length && length->is_number() && header.format_tag == 1 &&
                std::fabs(header.seconds - length->as_double()) > 0.05) {
                ok = false;
                char text[96];
                std::snprintf(text, sizeof text, " lasts %.3f s, not the %.3f s the index says", header.seconds,
                              length->as_double());
                why = "file " + path + text;
            }
            if (ok) continue;
            problems.push_back(where + "clip \"" + name + "\" " + why);
            engine.assets().add(std::type_index(typeid(eng::AudioClip)), name, nullptr);
        }
    if (const eng::Value* pictures = index->find("Sprite"); pictures && pictures->is_map())
        for (const auto& [name, record] : pictures->as_map()) {
            const std::string path = assets_dir + "/pictures/" + name + ".png";
            std::string why;
            if (front::read_picture_file(path, name, why)) continue;
            problems.push_back(where + "picture \"" + name + "\" " +
                               (why == "no such file" ? "has no file " + path : "file " + path + ": " + why));
            engine.assets().add(std::type_index(typeid(eng::Sprite)), name, nullptr);
        }
}

}  // namespace

// The order of the steps counts: content is installed first, then bad media is taken out of the
// engine's assets, and only then are scenes prepared against what is left.
std::vector<std::string> find_content_problems(const std::string& assets_dir, const SceneTexts& instead) {
    std::vector<std::string> problems;
    std::string error;
    auto settings = read_build_settings(assets_dir + "/settings.json", error);
    // Bad settings do not end the check; the build list checks at the end are skipped instead.
    if (!settings) problems.push_back(error);

    eng::Engine engine;
    auto loading = install_content(engine, assets_dir);
    problems.insert(problems.end(), loading.begin(), loading.end());
    auto models = find_model_problems(assets_dir);
    problems.insert(problems.end(), models.begin(), models.end());
    check_media(engine, assets_dir, problems);

    std::string scenes = scenes_dir(assets_dir);
    auto names = json_files(scenes);
    std::vector<std::string> files;
    for (auto& name : names) files.push_back(scenes + "/" + name + ".json");
    // Paths are compared in canonical form, so the same file spelled in two ways, such as with
    // "..", still matches. The weak variant also accepts a path whose file does not exist yet.
    auto same_file = [](const std::string& a, const std::string& b) {
        std::error_code ec;
        return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
    };
    // The pointer leads into instead, which outlives the loop; null means the scene is to be read
    // from its file.
    auto text_instead = [&](const std::string& file) -> const std::string* {
        for (const auto& [other, text] : instead)
            if (same_file(file, other)) return &text;
        return nullptr;
    };
    // Adds the given texts that match no file in the folder. They join files but not names, so a
    // build list entry still needs a real file in the scenes folder.
    for (const auto& [file, text] : instead)
        if (std::none_of(files.begin(), files.end(), [&, f = file](const std::string& x) { return same_file(x, f); }))
            files.push_back(file);
    // Scenes that can be launched on their own carry a copy of the mission data; the first one loaded
    // stays live for the whole run, so every copy must say the same.
    std::string missions_file;
    std::vector<game::Mission> missions;
    for (const std::string& file : files) {
        const std::string* text = text_instead(file);
        // Either call adds its own messages to problems, so a scene that gives nothing back is
        // just skipped.
        auto prepared = text ? eng::prepare_scene(engine, file, *text, problems) : eng::prepare_scene_file(engine, file, problems);
        if (!prepared) continue;
        if (!text) {
            auto navigation = eng::nav_bake_problems(engine, file);
            problems.insert(problems.end(), navigation.begin(), navigation.end());
        }
        // Mistakes that only show once the scene's references are live: built into an engine of its own.
        eng::Engine built;
        // The fresh engine needs the content as well, and it is made anew on each pass so that
        // objects of one scene cannot influence the checks of the next.
        eng::load_content(built, assets_dir);
        built.begin_build();
        prepared->build(built);
        built.end_build();
        // These messages come without the file's name, so it is added here; the checks below are
        // handed the file and name it themselves.
        for (auto& p : game::menus::menu_wiring_problems(built)) problems.push_back(file + ": " + p);
        auto level_design = find_level_problems(built, file);
        problems.insert(problems.end(), level_design.begin(), level_design.end());
        auto looks = find_scene_model_problems(built, assets_dir, file);
        problems.insert(problems.end(), looks.begin(), looks.end());
        auto terrains = find_scene_terrain_problems(built, assets_dir, file);
        problems.insert(problems.end(), terrains.begin(), terrains.end());
        if (const auto* data = built.find_component<game::GameData>()) {
            if (missions_file.empty()) {
                missions_file = file;
                // Copied, because the engine that owns the component is gone at the end of this
                // pass. The first scene in file order with mission data sets the standard for the
                // rest.
                missions = data->Missions;
            } else if (data->Missions != missions) {
                problems.push_back(file + ": GameData on \"" + data->object().path() +
                                   "\": its missions differ from those of " + missions_file +
                                   "; whichever scene starts the run would decide the mission");
            }
        }
    }
    if (settings)
        for (auto& name : settings->scenes)
            if (std::find(names.begin(), names.end(), name) == names.end())
                problems.push_back(assets_dir + "/settings.json: scene \"" + name +
                                   "\" of the build list has no file " + scenes + "/" + name + ".json");
    // The game loads some scenes by position: a list that moved one would load it only by name.
    if (settings)
        for (const game::BuildScene& scene : game::scene_table::all) {
            // A negative position means that the scene must be in the list but may stand anywhere.
            // With position 0 in the table and the scene found at index 2, the message says it
            // must be at 0, not 2.
            const auto& list = settings->scenes;
            const auto at = std::find(list.begin(), list.end(), scene.name);
            if (at == list.end())
                problems.push_back(assets_dir + "/settings.json: the build list has no scene \"" + scene.name + "\"");
            else if (scene.position >= 0 && at - list.begin() != scene.position)
                problems.push_back(assets_dir + "/settings.json: scene \"" + scene.name +
                                   "\" must be at build position " + std::to_string(scene.position) + ", not " +
                                   std::to_string(at - list.begin()));
        }
    return problems;
}

// One scene's failure does not stop the others: its messages are kept for the end and the
// remaining scenes are still baked. The exit code is 1 after any problem, even when other bakes
// succeeded.
int bake_navigation(const std::string& assets_dir, std::ostream& out) {
    eng::Engine engine;
    std::vector<std::string> problems = install_content(engine, assets_dir);
    const std::string scenes = scenes_dir(assets_dir);
    int baked = 0, meshes_baked = 0;
    for (auto& name : json_files(scenes)) {
        int meshes = 0;
        if (!eng::bake_scene_navigation(engine, scenes + "/" + name + ".json", problems, meshes)) continue;
        // A scene without meshes is not printed and does not count among the baked scenes.
        if (meshes > 0) {
            out << eng::nav_bake_path(scenes + "/" + name + ".json") << ": " << meshes << " meshes\n";
            ++baked;
            meshes_baked += meshes;
        }
    }
    for (auto& p : problems) out << p << '\n';
    out << "navigation bake of " << scenes << ": " << baked << " scenes, " << meshes_baked << " meshes, "
        << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
    return problems.empty() ? 0 : 1;
}

// The folders are listed again just for the summary, so its counts are of files present, not of
// files that passed; a missing templates folder counts as 0.
int check_content(const std::string& assets_dir, std::ostream& out) {
    auto problems = find_content_problems(assets_dir);
    for (auto& p : problems) out << p << '\n';
    out << "content check of " << assets_dir << ": " << json_files(scenes_dir(assets_dir)).size() << " scenes, "
        << json_files(assets_dir + "/templates").size() << " templates, " << problems.size()
        << (problems.size() == 1 ? " problem\n" : " problems\n");
    return problems.empty() ? 0 : 1;
}

}  // namespace app
