// The content checker: the shipped content passes, and a broken folder gets one line per problem.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/check_content.h"

namespace {

TEST(CheckContent, TheShippedContentHasNoProblems) {
    std::ostringstream out;
    EXPECT_EQ(app::check_content(std::string(SHOOTER_SOURCE_DIR) + "/assets", out), 0) << out.str();
}

TEST(CheckContent, EveryProblemIsPrintedAndTheRunFails) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "check_content_test";
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    fs::copy_file(fs::path(SHOOTER_SOURCE_DIR) / "assets/settings.json", dir / "settings.json");
    auto write = [&](const char* file, const char* text) { std::ofstream(dir / file) << text; };
    for (const char* scene :
         {"scenes/Startup.json", "scenes/MainMenu.json", "scenes/Loading 1.json", "scenes/CutScene.json"})
        write(scene, R"({"objects": []})");
    write("scenes/Extra.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    write("templates/Crate.json",
          R"({"name": "Crate", "components": [{"type": "Text", "fields": {"font_size": "big"}}]})");
    write("assets.json", R"({"Sound": {}})");

    std::ostringstream out;
    EXPECT_EQ(app::check_content(dir.string(), out), 1);
    std::string d = dir.string();
    for (
        const std::string& line : {
            d + "/assets.json: unknown asset kind \"Sound\"",
            d + "/templates/Crate.json: object \"Crate\" component \"Text\" field \"font_size\": expected number, got string",
            d + "/scenes/Extra.json: object \"X\": unknown component \"Nope\"",
            d + "/settings.json: scene \"RuinsGame\" of the build list has no file " + d + "/scenes/RuinsGame.json",
            std::string("content check of ") + d + ": 5 scenes, 1 templates, 4 problems",
        })
        EXPECT_NE(out.str().find(line), std::string::npos) << line << "\nin:\n" << out.str();
    fs::remove_all(dir);
}

}  // namespace
