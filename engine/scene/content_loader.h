#pragma once
// Loads the content that scenes draw on into the engine's asset store: the assets listed in the asset
// index <assets>/assets.json and the templates <assets>/templates/<name>.json. What is sound is loaded;
// every problem comes back as one message naming the file and the place.
//
// Asset index: {"<kind>": {"<name>": data, ...}, ...}, kinds as registered in AssetKinds, e.g.
//   {"AudioClip": {"shot": {"length": 0.4}}, "AnimatorData": {"Enemy": {"$file": "animators/enemy.json"}}}
// where {"$file": path} takes the data from a JSON file relative to the assets folder.
#include <string>
#include <vector>

namespace eng {

class Engine;

std::vector<std::string> load_content(Engine& engine, const std::string& assets_dir);

// The file names messages use for the assets folder's files.
std::string asset_index_file(const std::string& assets_dir);
std::string template_file(const std::string& assets_dir, const std::string& name);

}  // namespace eng
