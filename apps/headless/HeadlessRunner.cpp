/*
 * Turns a command line into HeadlessOptions and plays one bounded run from them. Parsing checks
 * each option as it is read, then the combinations, then the length of the run. RunHeadless
 * connects the trace and the log first, so that what follows can be recorded, then reads the
 * script, tries the preferences file, builds the session and steps it by the fixed dt. Level and
 * scene numbers can only be checked once the content is loaded, so those usage errors come from
 * the run and not from the parser. Each way out gives 0 or 2, and a trace or preferences that
 * could not be written turns a finished run into a 2.
 */
#include "apps/headless/HeadlessRunner.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <iostream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "apps/common/GameSetup.h"
#include "apps/common/Session.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/Trace.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "engine/scene_io/SceneLoader.h"
#include "template/time_services/DateTime.h"

namespace app {
namespace {

// Converts the whole of text or throws HeadlessUsageError naming the option; a number with
// anything left over is refused, not cut. Whole numbers go through from_chars, which takes no
// leading space or plus sign, reports overflow through ec, and refuses "-1" for an unsigned T.
template <class T>
T ParseNumber(const std::string& option, const std::string& text) {
    T value{};
    if constexpr (std::is_floating_point_v<T>) {
        std::size_t used = 0;
        // Decimal only: stod would also take hex ("0x10" is 16), "inf", "nan" and leading spaces.
        if (text.find_first_not_of("0123456789.+-eE") != std::string::npos)
            throw HeadlessUsageError(option + " needs a decimal number (like 10 or 2.5), got \"" + text + "\"");
        // The character filter lets through texts such as "1-2"; stod stops after the 1, so used
        // is 1 against a size of 3 and the text is refused below.
        try {
            value = static_cast<T>(std::stod(text, &used));
        } catch (const std::exception&) {
            // A failed conversion is made to look like one that used nothing, so the check below
            // gives the one message for both. An empty text has size 0 too, which is why it is
            // tested by itself.
            used = 0;
        }
        // The finite test looks at the value after narrowing: 1e39 is a fine double but becomes
        // infinite as a float.
        if (used != text.size() || text.empty() || !std::isfinite(static_cast<double>(value)))
            throw HeadlessUsageError(option + " needs a number, got \"" + text + "\"");
    } else {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // "12x" gives 12 without an error code, but end then points at the x and not at the end of
        // the text.
        if (ec != std::errc() || end != text.data() + text.size())
            throw HeadlessUsageError(option + " needs a whole number, got \"" + text + "\"");
    }
    return value;
}

}  // namespace

// The limits and defaults in this text are typed out by hand: keep them in step with
// kMostRunFrames, kLongestRunSeconds and the initial values in HeadlessOptions.
std::string HeadlessUsage() {
    return "usage: crowd_headless [options]\n"
           "  --seconds N     run N seconds of game time (default 10; at most 86400)\n"
           "  --frames N      run N frames (instead of --seconds; at most 5184000, a day at 60 a second)\n"
           "  --dt S          fixed time step in seconds (default 1/60)\n"
           "  --scene INDEX   start from this build index (default 0, the boot scene)\n"
           "  --level N       start at level N (1 is the first, build index N); not with --scene\n"
           "  --sample NAME   run a sample scene instead of the game: di, signals or pool\n"
           "  --seed N        seed of the random source (default 1)\n"
           "  --prefs FILE    keep the preferences store in FILE (default: in memory)\n"
           "  --trace FILE    write the run trace to FILE as JSON lines ('-' for stdout)\n"
           "  --script FILE   pointer and key input by frame (JSON); pointer down, move and tap need \"x\" and \"y\"\n"
           "                  inside --size (refused otherwise); an up without them keeps the last position\n"
           "  --analytics FILE  append analytics events to FILE as JSON lines\n"
           "  --content DIR   the content folder (default: found next to the program or in the source tree)\n"
           "  --size WxH      screen size in pixels (default 1080x1920)\n"
           "  --wasm          run the same in the web build under Node\n"
           "  --quiet         no log lines on stderr\n"
           "  --now YYYY-MM-DDTHH:MM:SS  the wall clock at the first frame, in local time (default\n"
           "                  2026-01-01T12:00:00); it moves with the run's own time\n"
           "  --autoplay      the bot plays through the pointer (its choices follow --seed); with --script the bot\n"
           "                  steers and leaves the start and result buttons to the script: while one shows, it\n"
           "                  lets go of the pointer and waits for the script's tap\n"
           "A run lasts at most 5184000 frames and 86400 seconds of game time (frames x dt).\n"
           "exit status: 0 after a run, 2 for a bad option, a file that cannot be read or written, or a refused\n"
           "scene\n";
}

// Walks the arguments once, left to right; an option given twice keeps its last value. Rules about
// a single option throw at once, while rules about two options wait until the loop is done, so
// that their order does not matter. The help options are not known here: main answers them before
// it calls this.
HeadlessOptions ParseHeadlessOptions(const std::vector<std::string>& args) {
    HeadlessOptions o;
    bool sceneGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. The argument is taken as it stands, even when it starts with dashes. The
        // reference a still names the option afterwards, as it is bound to the element and not to
        // i.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw HeadlessUsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--seconds") {
            o.seconds = ParseNumber<double>(a, value());
            if (*o.seconds < 0 || *o.seconds > kLongestRunSeconds)
                throw HeadlessUsageError("--seconds must be from 0 to " + std::to_string(kLongestRunSeconds));
        } else if (a == "--frames") {
            o.frames = ParseNumber<std::int64_t>(a, value());
            if (*o.frames < 0 || *o.frames > kMostRunFrames)
                throw HeadlessUsageError("--frames must be from 0 to " + std::to_string(kMostRunFrames));
        } else if (a == "--dt") {
            o.dt = ParseNumber<float>(a, value());
            // Zero must be refused here because FramesToRun divides by dt.
            if (!(o.dt > 0.0f) || o.dt > 1.0f) throw HeadlessUsageError("--dt must be above 0 and at most 1 second");
        } else if (a == "--sample") {
            o.sample = value();
            if (!IsSampleName(o.sample)) throw HeadlessUsageError("--sample must be di, signals or pool, got \"" + o.sample + "\"");
        } else if (a == "--level") {
            const std::string& v = value();
            o.level = ParseNumber<int>(a, v);
            if (*o.level < 1) throw HeadlessUsageError("--level needs a level number of 1 or more, got \"" + v + "\"");
        } else if (a == "--scene") {
            // The default scene is 0 as well, so the value alone could not tell "--scene 0 --level
            // 2" from "--level 2"; the flag lets the check after the loop see the clash.
            sceneGiven = true;
            o.scene = ParseNumber<int>(a, value());
        } else if (a == "--seed") {
            o.seed = ParseNumber<std::uint64_t>(a, value());
        } else if (a == "--prefs") {
            o.prefsFile = value();
        } else if (a == "--trace") {
            o.traceFile = value();
        } else if (a == "--script") {
            o.scriptFile = value();
        } else if (a == "--analytics") {
            o.analyticsFile = value();
        } else if (a == "--content") {
            o.contentDir = value();
        } else if (a == "--size") {
            const std::string& v = value();
            // Splits at the first x: "1080x1920" gives 1080 and 1920. In "10x20x30" the second
            // part is "20x30", which ParseNumber refuses.
            const auto x = v.find('x');
            if (x == std::string::npos) throw HeadlessUsageError("--size needs WxH, got \"" + v + "\"");
            o.width = ParseNumber<int>(a, v.substr(0, x));
            o.height = ParseNumber<int>(a, v.substr(x + 1));
            if (o.width <= 0 || o.height <= 0) throw HeadlessUsageError("--size needs a positive width and height");
        } else if (a == "--wasm") {
            o.wasm = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--now") {
            const std::string& v = value();
            int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
            char tail = 0;
            // The seventh conversion is there to catch leftovers: "2026-01-01T12:00:00Z" fills
            // tail and returns 7, and a text that ends early returns fewer than 6, so exactly 6
            // means the whole text matched.
            if (std::sscanf(v.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &se, &tail) != 6)
                throw HeadlessUsageError("--now needs a date and time as YYYY-MM-DDTHH:MM:SS, got \"" + v + "\"");
            try {
                // The pattern only limits the number of digits; a date or time that FromParts
                // refuses with out_of_range becomes a usage error here.
                o.nowTicks = Template::Scripts::TimeServices::DateTime::FromParts(y, mo, d, h, mi, se).Ticks();
            } catch (const std::out_of_range& e) {
                throw HeadlessUsageError("--now " + v + ": " + e.what());
            }
        } else {
            throw HeadlessUsageError("unknown option \"" + a + "\"");
        }
    }
    if (o.seconds && o.frames) throw HeadlessUsageError("give --seconds or --frames, not both");
    if (o.level && sceneGiven) throw HeadlessUsageError("give --scene or --level, not both");
    if (o.level && !o.sample.empty()) throw HeadlessUsageError("give --level or --sample, not both");
    // Checked once both are known, whatever their order on the command line.
    const std::int64_t frames = o.FramesToRun();
    // Only --seconds over --dt can get here with too many, since --frames was checked when read.
    // "--seconds 10 --dt 0.000001" asks for about ten million frames, which FramesToRun reports as
    // 5184001, one more than is allowed.
    if (frames > kMostRunFrames)
        throw HeadlessUsageError("--seconds over --dt makes more than " + std::to_string(kMostRunFrames) +
                                 " frames, the longest run");
    // A step's worth of slack: 1/60 is not exact in single precision, and a day of 60ths is a day.
    if (static_cast<double>(frames - 1) * static_cast<double>(o.dt) > static_cast<double>(kLongestRunSeconds))
        throw HeadlessUsageError("--frames times --dt makes more than " + std::to_string(kLongestRunSeconds) +
                                 " seconds of game time, the longest run");
    return o;
}

// The single place where the length of a run is worked out; the parser checks this count and
// RunHeadless plays it, so the two agree. Given frames win over seconds.
std::int64_t HeadlessOptions::FramesToRun() const {
    if (frames) return *frames;
    // Past the longest run the count only needs to say so (a tiny --dt must not overflow it).
    const double count = seconds.value_or(10.0) / static_cast<double>(dt);
    // Rounds to the nearest frame because dt is a float: 10 seconds over the default step comes to
    // about 599.99997, which must give 600 frames and not 599. The cap is applied before llround,
    // so a huge quotient is not converted to an integer.
    return count > static_cast<double>(kMostRunFrames) + 1 ? kMostRunFrames + 1 : std::llround(count);
}

// Expects options that ParseHeadlessOptions has checked. Errors in the input files, the
// preferences or the content end in a message and a 2, not in an exception to the caller.
int RunHeadless(const HeadlessOptions& options, const std::string& argv0) {
    // Declared before the sinks and the session: locals are destroyed in reverse order, so the
    // stream outlives everything here that may write to it.
    std::ofstream traceFile;
    std::ostream* trace = nullptr;
    // A null trace means that no trace was asked for. A file is opened, and emptied, right away,
    // so a path that cannot be written ends the run before any game work is done.
    if (options.traceFile == "-") {
        trace = &std::cout;
    } else if (!options.traceFile.empty()) {
        traceFile.open(options.traceFile, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::cerr << "cannot write the trace file " << options.traceFile << "\n";
            return 2;
        }
        trace = &traceFile;
    }
    // Log texts are anybody's words: bytes that are not UTF-8 are replaced, never fatal.
    engine::Connection traceSink;
    // The indent of -1 keeps each event on one line, which is what makes the output JSON lines.
    if (trace)
        traceSink = engine::Trace::AddSink(
            [trace](const nlohmann::ordered_json& line) {
                *trace << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
            },
            "trace file");

    // Quiet concerns stderr only: the sink that copies log lines into the trace is added either
    // way.
    if (options.quiet) engine::Log::SetStderrEnabled(false);
    // Each log line becomes a "log" event in the trace. It is connected after the trace sink and
    // before the preferences check, so an error logged there already has a way into the trace.
    const engine::Connection logSink = engine::Log::AddSink(
        [](engine::LogLevel level, std::string_view text) {
            engine::Trace::Emit("log", {{"level", engine::LogLevelName(level)}, {"text", text}});
        },
        "trace");

    std::vector<ScriptEvent> script;
    if (!options.scriptFile.empty()) {
        try {
            // Gets the same width and height as the session below, so the script's positions are
            // judged against the screen it will be played on.
            script = ReadInputScript(options.scriptFile, options.width, options.height);
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 2;
        }
    }

    // A preferences file that names the wrong thing (a folder, a device, a folder that cannot be
    // made) is refused before the run starts. Storage that refuses for now (full, read-only) is no
    // reason not to play: the store keeps the values in memory, and the run's status says so.
    if (!options.prefsFile.empty()) {
        try {
            engine::FilePrefsStorage::CheckWritable(options.prefsFile);
        } catch (const engine::FileError& e) {
            if (!engine::IsStorageTrouble(e.code().value())) {
                std::cerr << "--prefs " << options.prefsFile << ": the preferences cannot be kept there (" << e.what()
                          << ")\n";
                return 2;
            }
            engine::Log::Error("--prefs " + options.prefsFile + ": " + e.what() + "; the run goes on");
        }
    }

    SessionOptions so;
    so.runtime.seed = options.seed;
    if (!options.prefsFile.empty()) so.runtime.prefs = std::make_unique<engine::FilePrefsStorage>(options.prefsFile);
    so.width = options.width;
    so.height = options.height;
    // The wall clock of the run starts at --now and moves with the fixed step, never with the machine's.
    so.fixedNow = options.nowTicks;
    Session session(std::move(so));
    engine::Runtime& runtime = session.Runtime();
    engine::AnalyticsEvents::SetFile(options.analyticsFile);  // the runtime's own analytics record

    const std::int64_t frames = options.FramesToRun();
    std::int64_t ran = 0;
    try {
        // The content comes first because LevelIndex and SceneCount ask the runtime about its
        // build list.
        session.LoadContent(options.contentDir.empty() ? FindContentDir(argv0) : options.contentDir, options.sample);
        int first = options.scene;
        if (options.level) {
            try {
                first = LevelIndex(runtime, *options.level);
            } catch (const engine::SceneError& e) {
                // Rethrown as a usage error so that the outer handler prints the usage text; left
                // as a SceneError it would be logged as a failed run with an "end" event.
                throw HeadlessUsageError(std::string("--level: ") + e.what());
            }
        } else if (options.scene < 0 || options.scene >= runtime.SceneCount()) {
            // Scenes count from 0: a build list of 5 takes 0 to 4. This is skipped with --level,
            // which replaces the scene.
            throw HeadlessUsageError("--scene " + std::to_string(options.scene) + " is not in the build list (0 to " +
                                     std::to_string(runtime.SceneCount() - 1) + ")");
        }
        session.Start(first);
        // Moved, so script must not be read after this line. Without --script this hands over an
        // empty list.
        session.PlayScript(std::move(script));
        if (options.autoplay) session.Autoplay(options.seed);
        // Stops early when the game stops running; ran is then the number of frames that were
        // completed, which can be less than was asked for.
        for (ran = 0; ran < frames && session.Running(); ++ran) session.FixedFrame(options.dt);
        // Read before Finish, so it tells which scene the last frame left active; -1 stands for
        // none.
        const int sceneIndex = runtime.HasScene() ? runtime.ActiveScene().BuildIndex() : -1;
        session.Finish();
        // Emitted after Finish, so whatever Finish itself traces stands before the "end" line.
        engine::Trace::Emit("end", {{"frames", ran}, {"scene", sceneIndex}});
        // Progress that storage still refuses after one more try is lost when the run ends: the
        // run failed, whatever it played.
        if (!runtime.Preferences().Flush()) {
            std::cerr << "--prefs " << options.prefsFile << ": progress could not be saved ("
                      << *runtime.Preferences().SaveProblem() << ")\n";
            return 2;
        }
    } catch (const HeadlessUsageError& e) {
        // This handler must stay ahead of the one for std::exception, which would otherwise take
        // usage errors too. No "end" event is written for them.
        std::cerr << e.what() << "\n" << HeadlessUsage();
        return 2;
    } catch (const engine::SceneError& e) {
        // The frame that failed was begun: it counts, so that "frames" and "frame" agree.
        engine::Log::Error(e.what());
        engine::Trace::Emit("end", {{"frames", runtime.Clock().frameCount}, {"scene", -1}, {"error", e.what()}});
        return 2;
    } catch (const std::exception& e) {
        // Takes what is neither a usage nor a scene error, and still closes the trace with an
        // "end" event carrying the error text.
        const std::string text = engine::ErrorText(e);
        engine::Log::Error("the run stopped: " + text);
        engine::Trace::Emit("end", {{"frames", runtime.Clock().frameCount}, {"scene", -1}, {"error", text}});
        return 2;
    }
    // A trace that did not reach its file (a full device) is no trace: the run says so.
    if (trace && !trace->flush()) {
        // A stream keeps its failed state, so a write that failed in the middle of the run is
        // found here too, not just a failing flush. This covers stdout as well as a file.
        std::cerr << "--trace " << options.traceFile << ": cannot write the trace (the device is full or failing)\n";
        return 2;
    }
    // Closing a file can fail even after a good flush, so it is checked by itself; stdout is not
    // ours to close.
    if (traceFile.is_open()) {
        traceFile.close();
        if (traceFile.fail()) {
            std::cerr << "--trace " << options.traceFile << ": cannot write the trace (the device is full or failing)\n";
            return 2;
        }
    }
    return 0;
}

}  // namespace app
