// The tour of every screen a player meets: every picture is drawn, and every button a finger could press
// on a screen shows its label there (nothing covers it).
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "app/autoplayer.h"
#include "app/tour.h"
#include "front_fixture.h"

namespace {

using namespace front_test;

// Plays the tour once, then judges its pictures by pixel statistics instead of comparing them with
// stored images. Each shot names a file and the rectangles of its buttons; the file is decoded
// into RGB bytes and its colours are grouped into coarse buckets. Too few distinct buckets mean an
// empty screen, and a button with too few pixels away from its commonest bucket counts as showing
// no label.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

Picture load(const std::string& path) {
    Picture p;
    int channels = 0;
    // Asking for 3 channels yields three bytes a pixel whatever the file holds, which at() relies
    // on. If decoding fails, rgb stays empty.
    if (unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3)) {
        p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
        stbi_image_free(data);
    }
    return p;
}

// Keeps the top four bits of each channel, so slight shading falls together: (200, 100, 50)
// becomes 12, 6, 3 and the key 0xC63.
int bucket(Rgb c) { return (c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16); }

// Pixels of a rect that stand out from its commonest colour: a label's glyphs on its button.
int standing_out(const Picture& p, const app::TourButton& b) {
    // Clamped to the picture, because at() does no bounds check and a button may reach past an
    // edge.
    const int x0 = std::max(0, static_cast<int>(b.x)), y0 = std::max(0, static_cast<int>(b.y));
    const int x1 = std::min(p.width, static_cast<int>(b.x + b.width)), y1 = std::min(p.height, static_cast<int>(b.y + b.height));
    std::map<int, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ++counts[bucket(p.at(x, y))];
    // A button wholly outside the picture has no pixels; max_element would then return end(),
    // which must not be dereferenced.
    if (counts.empty()) return 0;
    const int common = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& c) { return a.second < c.second; })->first;
    // Unpacks the key to the middle of its bucket: 0xC63 gives (200, 104, 56).
    const Rgb base{((common >> 8) & 15) * 16 + 8, ((common >> 4) & 15) * 16 + 8, (common & 15) * 16 + 8};
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += !near(p.at(x, y), base, 80);
    return n;
}

TEST(Tour, EveryScreenIsDrawnAndEveryButtonAFingerCouldPressShowsItsLabel) {
    auto window = open_window(assets_dir());
    ASSERT_TRUE(window);
    app::Options options;
    options.prefs_path = ":memory:";
    std::string error;
    auto session = app::Session::start(options, error, [&](eng::Engine& e) { window->install(e); });
    ASSERT_TRUE(session) << error;
    app::attach_autoplayer(session->engine());
    // A folder of this run's own: several checkouts run this test on one machine at once.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("front_tour_test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto shots = app::play_tour(*window, *session, dir.string(), error);
    ASSERT_TRUE(shots) << error;

    std::set<std::string> names;
    for (const auto& s : *shots) names.insert(s.name);
    for (const char* screen : {"menu", "level_selection", "store", "store_not_enough_cash", "store_granted", "player_selection",
                               "settings", "sound", "quit_question", "cutscene_flight", "cutscene_hover",
                               "cutscene_free_fall", "cutscene_parachute", "cutscene_landed", "loading", "controls",
                               "level_0_start", "level_0_fight", "advertisement", "pause", "win", "failed",
                               "level_8_start", "level_8_fight", "level_3_scope"})
        EXPECT_TRUE(names.count(screen)) << "no picture of " << screen;
    EXPECT_TRUE(std::filesystem::exists(dir / "tour.json"));

    for (const auto& s : *shots) {
        const Picture p = load(s.file);
        ASSERT_EQ(p.width, 1280) << s.file;
        std::set<int> colours;
        // Every ninth pixel both ways is enough to tell a drawn screen from a blank one: 143
        // columns at width 1280.
        for (int y = 0; y < p.height; y += 9)
            for (int x = 0; x < p.width; x += 9) colours.insert(bucket(p.at(x, y)));
        EXPECT_GE(colours.size(), 6u) << s.name << ": nothing drawn";
        for (const auto& b : s.buttons)
            EXPECT_GE(standing_out(p, b), 12) << s.name << ": the button \"" << b.label << "\" does not show its label";
    }
    // A failed ASSERT returns before this, so the pictures of such a run stay on disk.
    std::filesystem::remove_all(dir);
    session.reset();
    window.reset();
}

}  // namespace
