// Scenes and stepping: load a scene (by name, build position or file), run frames, read which scene
// is loaded, and quit with a summary.
#include <cmath>
#include <filesystem>
#include <optional>

#include "app/driver/context.h"
#include "engine/scene/file_scenes.h"

namespace app::driver {

namespace {

// Frames one step may run, so a slip of the pen cannot hold a script for hours.
constexpr long long max_step_frames = 1'000'000;

// Shared by the load and scene commands, so both answer in the same shape. Roots are listed by
// name, while objects is only a count.
eng::Value scene_info(const Context& ctx) {
    const eng::Engine& e = ctx.engine();
    eng::Value::Array build_list(e.build_list().begin(), e.build_list().end());
    eng::Value::Array roots;
    for (const eng::Object* o : e.roots()) roots.emplace_back(o->name());
    return eng::Value::Map{{"name", e.scene_name()},
                           {"index", e.scene_index()},
                           {"build_list", std::move(build_list)},
                           {"roots", std::move(roots)},
                           {"objects", static_cast<std::int64_t>(e.objects().size())}};
}

// The reason the engine logged for a refused load, or a plain one.
std::string last_error(const Context& ctx, std::string fallback) {
    // Searches from the newest line back, so the error just logged by the refused load is
    // preferred to an older one.
    for (auto it = ctx.state.command_log.rbegin(); it != ctx.state.command_log.rend(); ++it)
        if (it->level == eng::LogLevel::Error) return it->text;
    return fallback;
}

eng::Value load(const Request& r, Context& ctx) {
    // Each has adds 1 when its key is present, so the sum counts the ways given: "scene" together
    // with "index" makes 2 and is refused, as is 0.
    int given = r.has("scene") + r.has("index") + r.has("file");
    if (given != 1) throw CommandError("load takes one of \"scene\", \"index\" or \"file\"");
    eng::Engine& e = ctx.engine();
    if (r.has("file")) {
        std::string file = r.text("file");
        std::vector<std::string> problems;
        auto scene = eng::prepare_scene_file(e, file, problems);
        // Preparing the file is separate from loading it, so a file with problems throws here
        // before load_prepared_scene is reached. All its problems are joined into one message.
        if (!scene) {
            std::string all;
            for (auto& p : problems) all += (all.empty() ? "" : "; ") + p;
            throw CommandError("cannot load scene file: " + all);
        }
        // The scene is named after the file without directory or extension: "levels/intro.json"
        // becomes "intro".
        e.load_prepared_scene(std::move(scene), std::filesystem::path(file).stem().string());
    } else if (r.has("scene")) {
        if (!e.load_scene(r.text("scene"))) throw CommandError(last_error(ctx, "cannot load the scene"));
    } else {
        // The range only keeps the conversion to int exact; whether a scene has that index is for
        // load_scene to decide.
        if (!e.load_scene(static_cast<int>(r.whole("index", 0, 1'000'000))))
            throw CommandError(last_error(ctx, "cannot load the scene"));
    }
    // Must run before scene_info, or the answer would describe the scene being left. The frame
    // length of 0 keeps the load from advancing game time.
    run_frame(ctx, 0);  // the new scene takes its place at the end of a frame
    return scene_info(ctx);
}

eng::Value step(const Request& r, Context& ctx) {
    // "dt" is not counted, because it can accompany any of the three.
    int given = r.has("frames") + r.has("seconds") + r.has("real_seconds");
    if (given != 1) throw CommandError("step takes one of \"frames\", \"seconds\" or \"real_seconds\"");
    eng::Engine& e = ctx.engine();
    if (e.device().quit_requested()) throw CommandError("the game has asked to quit; only reading commands and quit remain");
    // Applies to this step only; without "dt" the session's frame time is used and stays
    // unchanged. The lower limit keeps a given dt away from 0, which the division below could not
    // take.
    const float dt = static_cast<float>(r.optional_number("dt", 1e-6, 1).value_or(ctx.state.frame_time));

    long long frames = 0;
    std::optional<double> scaled_target;  // run until the scaled clock reaches it
    if (r.has("frames")) {
        frames = r.whole("frames", 0, max_step_frames);
    } else if (r.has("real_seconds")) {
        double s = r.number("real_seconds", 0, 1e6);
        // A part of a frame is rounded up: 1.1 seconds at a dt of 0.25 is 4.4 and runs 5 frames.
        // The 1e-9 keeps a quotient that rounding has pushed a hair above a whole number from
        // costing an extra frame.
        frames = static_cast<long long>(std::ceil(s / dt - 1e-9));
    } else {
        double s = r.number("seconds", 0, 1e6);
        // The target could never be reached with the scale at 0, so this is refused at once
        // instead of running to the frame limit.
        if (s > 0 && e.time_scale() == 0)
            throw CommandError("the time scale is 0, so scaled time stands still: step by frames or real_seconds");
        if (s > 0) {
            // The target sits slightly early so that small rounding errors in the clock do not
            // cost an extra frame. From time 10, 2 seconds gives 11.999999, which 8 frames of 0.25
            // reach at scale 1. The number of frames is not known beforehand, since the game may
            // change its time scale, so the limit serves as the cap.
            scaled_target = e.time() + s - 1e-6;
            frames = max_step_frames;
        }
    }
    // Only real_seconds can get here with too many, as the other two are already capped: 100000
    // seconds at a dt of 0.02 would need about 5 million frames.
    if (frames > max_step_frames)
        throw CommandError("that step would run more than " + std::to_string(max_step_frames) + " frames");

    const double start_time = e.time();
    long long ran = 0;
    std::string stopped;
    while (ran < frames) {
        if (scaled_target && e.time() >= *scaled_target) break;
        run_frame(ctx, dt);
        ++ran;
        // Tested after each frame, so the frame in which the game asked to quit is still counted
        // and no further one runs.
        if (e.device().quit_requested()) {
            stopped = "the game asked to quit";
            break;
        }
        // Matters only while the target is unreached; a pause in the very frame that reaches it is
        // a normal finish. Steps by frames or real_seconds carry on through a pause.
        if (scaled_target && e.time() < *scaled_target && e.time_scale() == 0) {
            stopped = "the time scale went to 0";
            break;
        }
    }
    // Reached when the loop used up its cap before the scaled clock got there. An earlier reason
    // in stopped is kept.
    if (scaled_target && stopped.empty() && e.time() < *scaled_target)
        stopped = "ran " + std::to_string(max_step_frames) + " frames";
    // scaled_seconds is measured from the clock, so it shows what really passed and may differ
    // from the time asked for.
    eng::Value::Map out{{"frames", static_cast<std::int64_t>(ran)},
                        {"scaled_seconds", e.time() - start_time},
                        {"frame", static_cast<std::int64_t>(e.clock().frame)}};
    if (!stopped.empty()) out.emplace_back("stopped", stopped);
    return out;
}

// The background loads under way, oldest first (the one a loading screen waits for is the first).
eng::Value loading(const Request&, Context& ctx) {
    const auto loads = ctx.engine().background_loads();
    eng::Value::Array list;
    for (auto& load : loads)
        list.emplace_back(eng::Value::Map{{"scene", load->scene_name()},
                                          {"index", load->build_index()},
                                          {"progress", static_cast<double>(load->progress())}});
    eng::Value::Map out;
    // The top-level entries repeat the first load for scripts that follow only one. With none
    // under way they are false, "" and 0, so the keys are present either way.
    out.emplace_back("loading", !loads.empty());
    out.emplace_back("scene", loads.empty() ? std::string() : loads.front()->scene_name());
    out.emplace_back("progress", loads.empty() ? 0.0 : static_cast<double>(loads.front()->progress()));
    out.emplace_back("loads", std::move(list));
    return out;
}

eng::Value quit(const Request&, Context& ctx) {
    // Only raises a flag; the engine is still alive here, which lets the summary below be read
    // from it.
    ctx.state.finished = true;
    const eng::Engine& e = ctx.engine();
    return eng::Value::Map{{"frames", static_cast<std::int64_t>(e.clock().frame)},
                           {"time", e.time()},
                           {"real_time", e.real_time()},
                           {"scene", e.scene_name()},
                           {"objects", static_cast<std::int64_t>(e.objects().size())},
                           {"failed_commands", ctx.state.failures}};
}

}  // namespace

void add_scene_commands(CommandTable& table) {
    table.push_back({"load", {"scene", "index", "file"}, load});
    table.push_back({"step", {"frames", "seconds", "real_seconds", "dt"}, step});
    // scene_info takes only the context, so a lambda adapts it to the signature the table expects.
    table.push_back({"scene", {}, [](const Request&, Context& ctx) { return scene_info(ctx); }});
    table.push_back({"loading", {}, loading});
    table.push_back({"quit", {}, quit});
}

}  // namespace app::driver
