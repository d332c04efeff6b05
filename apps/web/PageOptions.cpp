/*
 * Turns the query of the page's address into a PageOptions, one option after another. Param
 * fetches an option's text from JavaScript, WholeNumber parses the numeric ones, and an absent
 * option keeps its default from the struct. The first value that cannot be used throws, so the
 * caller gets no half-read set. CheckLevel is a separate, later step because it needs the scene
 * count.
 */
#include "apps/web/PageOptions.h"

#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdlib>

// clang-format off
// The page's address's value for `name` (decoded), or null when it names none (freed by the
// caller). A worker's own address is its script's: the page sent its own at the start.
EM_JS(char*, crowd_page_param, (const char* name), {
    var search = Module.crowdStart ? Module.crowdStart.search : location.search;
    var value = new URLSearchParams(search).get(UTF8ToString(name));
    return value === null ? 0 : stringToNewUTF8(value);
});
// clang-format on

namespace app {
namespace {

std::optional<std::string> Param(const char* name) {
    char* value = crowd_page_param(name);
    // Null means the name is absent; "?seed=" still yields an empty string, which the number check
    // refuses.
    if (!value) return std::nullopt;
    std::string text = value;
    std::free(value);
    return text;
}

// The whole text must parse: "12" gives 12, while "12a", "+5", an empty text or an overflow gives
// nothing. A minus sign parses only for signed types.
template <class T>
std::optional<T> WholeNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

}  // namespace

PageOptions ReadPageOptions() {
    PageOptions o;
    if (const auto sample = Param("sample")) o.sample = *sample;
    if (const auto content = Param("content")) {
        if (*content != "showcase") throw PageOptionError("?content=" + *content + ": the page has only ?content=showcase");
        o.showcase = true;
    }
    if (const auto level = Param("level")) {
        o.level = WholeNumber<int>(*level);
        if (!o.level || *o.level < 0) throw PageOptionError("?level=" + *level + ": give a build index, a whole number from 0");
    }
    if (const auto autoplay = Param("autoplay")) {
        if (*autoplay != "0" && *autoplay != "1" && *autoplay != "steer")
            throw PageOptionError("?autoplay=" + *autoplay + ": give 1 (the bot plays), steer (it plays the levels, you tap the screens) or 0");
        o.autoplay = *autoplay != "0";
        // "steer" leaves autoplay true and this false.
        o.botTapsScreens = *autoplay == "1";
    }
    if (const auto seed = Param("seed")) {
        const auto value = WholeNumber<std::uint64_t>(*seed);
        if (!value) throw PageOptionError("?seed=" + *seed + ": give a whole number from 0");
        o.seed = *value;
    }
    // An absent flag leaves the value untouched, so dynres stays on and stats off.
    const auto flag = [](const char* name, bool& value) {
        if (const auto text = Param(name)) {
            if (*text != "0" && *text != "1") throw PageOptionError(std::string("?") + name + "=" + *text + ": give 1 or 0");
            value = *text == "1";
        }
    };
    flag("stats", o.stats);
    flag("dynres", o.dynamicResolution);
    return o;
}

void CheckLevel(const PageOptions& options, int sceneCount) {
    // Indices start at 0: with 5 scenes, 4 passes and 5 throws.
    if (options.level && *options.level >= sceneCount)
        throw PageOptionError("?level=" + std::to_string(*options.level) + " is not in the build list (0 to " +
                              std::to_string(sceneCount - 1) + ")");
}

}  // namespace app
