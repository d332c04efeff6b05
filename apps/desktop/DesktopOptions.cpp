/*
 * Turns the argument list into checked options and works out a window size that fits the screen.
 * ParseDesktopOptions walks the arguments once, checking values as it reads them, through
 * WholeNumber and NumberPair where they are numbers; rules that join two options wait until the
 * loop is done, so options may come in any order. A bad argument leaves by DesktopUsageError, and
 * no partly filled options reach the caller. FitToArea stands apart and works on sizes alone.
 */
#include "apps/desktop/DesktopOptions.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <tuple>
#include <utility>

namespace app {
namespace {

// A whole number from the start to the end of `text`, or nothing.
template <class T>
std::optional<T> WholeNumber(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no leading space and takes no plus sign, and stopping early counts as
    // failure: "12" gives 12, while "12px", " 12", an empty text and a number too large for T give
    // nothing. An unsigned T also refuses a minus sign.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "AxB" with two whole numbers of at least `minimum` each, split at `separator`.
std::pair<int, int> NumberPair(const std::string& option, const std::string& text, char separator, int minimum,
                               const char* shape) {
    // Only the first separator splits: "540x960" gives 540 and 960, but "1x2x3" leaves "2x3" for
    // the second number, which fails. A missing separator, a bad number and one under the minimum
    // all end in the same message.
    const auto at = text.find(separator);
    const auto first = at == std::string::npos ? std::nullopt : WholeNumber<int>(std::string_view(text).substr(0, at));
    const auto second = at == std::string::npos ? std::nullopt : WholeNumber<int>(std::string_view(text).substr(at + 1));
    if (!first || !second || *first < minimum || *second < minimum)
        throw DesktopUsageError(option + " needs " + shape + ", got \"" + text + "\"");
    return {*first, *second};
}

}  // namespace

std::string DesktopUsage() {
    return "usage: crowd_desktop [options]\n"
           "  --frames N         run N frames of a fixed 1/60 s step, then quit (default: real frame time until\n"
           "                     the window is closed)\n"
           "  --screenshot FILE  write the last frame to FILE as PNG (with --frames: the same picture every run)\n"
           "  --level N          start at level N (1 is the first) instead of the boot scene\n"
           "  --size WxH         window size (default 540x960, or smaller of the same shape where the screen's\n"
           "                     work area is smaller); at most 16384 a side, and no more than the GL driver draws\n"
           "  --hold X,Y         hold the pointer at window point X,Y (from the top-left) for the whole run;\n"
           "                     the window keeps the size asked for (or 540x960)\n"
           "  --script FILE      pointer and key input by frame (JSON), as crowd_headless --script takes it, in\n"
           "                     pixels of the window's size (kept as asked for)\n"
           "  --autoplay         the bot plays through the pointer; --seed N varies its choices (default 1); with\n"
           "                     --script the bot steers and leaves the start and result buttons to the script\n"
           "  --prefs FILE       keep the preferences (coins, settings, the level reached) in FILE (default: the\n"
           "                     user's, $XDG_DATA_HOME/crowd-game/prefs.json)\n"
           "  --content DIR      the content folder (default: found next to the program or in the source tree)\n"
           "  --sample NAME      open a sample scene instead of the game: di, signals or pool\n"
           "exit status: 0 after a run, 1 when the window or the screenshot fails, 2 for bad options or a scene that\n"
           "does not load\n";
}

DesktopOptions ParseDesktopOptions(const std::vector<std::string>& args) {
    DesktopOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the option's value, so the loop's own ++i then goes to the next option. `a`
        // still refers to the option's name, which the messages need. The next argument is taken
        // as it stands, even when it begins with dashes.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw DesktopUsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument later in the list still throws.
            o.help = true;
        } else if (a == "--frames") {
            const std::string& v = value();
            o.frames = WholeNumber<std::int64_t>(v);
            if (!o.frames || *o.frames < 1) throw DesktopUsageError("--frames needs a whole number of 1 or more, got \"" + v + "\"");
        } else if (a == "--level") {
            const std::string& v = value();
            o.level = WholeNumber<int>(v);
            if (!o.level || *o.level < 1) throw DesktopUsageError("--level needs a level number of 1 or more, got \"" + v + "\"");
        } else if (a == "--screenshot") {
            o.screenshot = value();
            if (o.screenshot.empty()) throw DesktopUsageError("--screenshot needs a file name");
        } else if (a == "--size") {
            std::tie(o.width, o.height) = NumberPair(a, value(), 'x', 1, "WxH of positive whole numbers");
            // The window system's own bound, before any driver is asked for a buffer that size
            // (the driver's may be lower still: the window checks it once it has a context).
            if (o.width > kLargestWindowSide || o.height > kLargestWindowSide)
                throw DesktopUsageError("--size " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                                        " is larger than a window can be: at most " +
                                        std::to_string(kLargestWindowSide) + " a side");
            o.fitToScreen = false;
        } else if (a == "--hold") {
            const auto [x, y] = NumberPair(a, value(), ',', 0, "X,Y of whole numbers of 0 or more");
            o.hold = WindowPoint{static_cast<double>(x), static_cast<double>(y)};
            o.fitToScreen = false;  // the point is in the coordinates of the size asked for
        } else if (a == "--prefs") {
            o.prefsFile = value();
            if (o.prefsFile.empty()) throw DesktopUsageError("--prefs needs a file name");
        } else if (a == "--content") {
            o.contentDir = value();
        } else if (a == "--sample") {
            o.sample = value();
            if (o.sample != "di" && o.sample != "signals" && o.sample != "pool")
                throw DesktopUsageError("--sample must be di, signals or pool, got \"" + o.sample + "\"");
        } else if (a == "--script") {
            o.script = value();
            if (o.script.empty()) throw DesktopUsageError("--script needs a file name");
            o.fitToScreen = false;  // the script's points are in the coordinates of the size asked for
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--seed") {
            const std::string& v = value();
            // The unsigned type lets 0 through and refuses -1.
            const auto seed = WholeNumber<std::uint64_t>(v);
            if (!seed) throw DesktopUsageError("--seed needs a whole number, got \"" + v + "\"");
            o.seed = *seed;
        } else {
            throw DesktopUsageError("unknown option \"" + a + "\"");
        }
    }
    if (o.level && !o.sample.empty()) throw DesktopUsageError("give --level or --sample, not both");
    // Checked after the loop because --size may follow --hold. The far edges are outside: in the
    // default 540x960 window, 539,959 passes and 540,0 does not.
    if (o.hold && (o.hold->x >= o.width || o.hold->y >= o.height))
        throw DesktopUsageError("--hold must lie inside the window (" + std::to_string(o.width) + "x" +
                                std::to_string(o.height) + ")");
    return o;
}

// Takes the smallest of three factors, so the shape holds and the size never grows. For 540x960 in
// a 1366x768 area the width allows 0.9 * 1366 / 540, about 2.28, and the height 0.9 * 768 / 960 =
// 0.72; scaled by 0.72 and cut to whole units, that is 388x691. Both sides of `size` are divisors
// and must be above 0.
WindowSize FitToArea(WindowSize size, WindowSize area) noexcept {
    const double room = 0.9;
    const double scale = std::min({1.0, room * area.width / size.width, room * area.height / size.height});
    if (scale >= 1.0) return size;
    // Cutting down instead of rounding keeps the result inside the room; the floor of 1 covers a
    // very small area, where a side would become 0.
    return {std::max(1, static_cast<int>(size.width * scale)), std::max(1, static_cast<int>(size.height * scale))};
}

}  // namespace app
