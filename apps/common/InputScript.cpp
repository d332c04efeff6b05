/*
 * Turns a JSON input script into a flat list of pointer and key events ordered by frame. The text
 * is read whole, checked for nesting depth and parsed, then its "events" entries are validated and
 * converted one at a time. A tap has no kind of its own: it becomes a press and a release. One bad
 * entry rejects the whole script, so a caller never receives a partial list.
 */
#include "apps/common/InputScript.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/JsonDepth.h"
#include "engine/platform/Files.h"

namespace app {

std::vector<ScriptEvent> ReadInputScript(const std::string& path, int width, int height) {
    std::string text;
    try {
        const std::vector<std::uint8_t> bytes = engine::ReadWholeFile(path);
        text.assign(bytes.begin(), bytes.end());
    } catch (const engine::FileError& e) {
        throw std::runtime_error(path + ": cannot read the input script (" + e.Reason() + ")");
    }
    // Runs on the raw text, so input nested too deeply is refused before the parser builds a tree
    // from it.
    if (const auto deep = engine::FindTooDeepJson(text)) throw std::runtime_error(path + ": the input script is " + deep->Describe());
    // With the last argument false, a syntax error yields a discarded value instead of an
    // exception, which lets the message below name the file.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error(path + ": the input script is not valid JSON");
    const auto events = j.is_object() ? j.find("events") : j.end();
    if (!j.is_object() || events == j.end() || !events->is_array())
        throw std::runtime_error(path + ": the input script needs an \"events\" list");
    std::vector<ScriptEvent> out;
    for (std::size_t i = 0; i < events->size(); ++i) {
        const auto& e = (*events)[i];
        // Always throws, so the code after a failed check can rely on what was checked. The index
        // it reports counts from 0.
        auto fail = [&](const std::string& what) {
            throw std::runtime_error(path + ": event " + std::to_string(i) + ": " + what);
        };
        // The order matters: indexing a const JSON object by a missing key is undefined, so
        // contains() comes first. A frame written as 1.0 is refused, being a float.
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<std::int64_t>() < 1)
            fail("needs a \"frame\" of 1 or more");
        const std::int64_t frame = e["frame"].get<std::int64_t>();
        // A pointer that is pressed or moves is somewhere on the screen; only a release may be
        // "wherever it was".
        auto pos = [&](bool mayKeepLast) -> engine::Vec2 {
            // (-1, -1) cannot clash with a real position, since negatives are refused below.
            // Giving just one coordinate is an error.
            if (mayKeepLast && !e.contains("x") && !e.contains("y")) return {-1, -1};
            if (!e.contains("x") || !e.contains("y") || !e["x"].is_number() || !e["y"].is_number())
                fail("needs numeric \"x\" and \"y\"");
            const double x = e["x"].get<double>(), y = e["y"].get<double>();
            // Half-open range: at width 720, x = 719.5 passes and 720 fails.
            if (!(x >= 0 && x < width && y >= 0 && y < height))
                fail("x " + e["x"].dump() + ", y " + e["y"].dump() + " lies outside the " + std::to_string(width) + "x" +
                     std::to_string(height) + " screen (x from 0 to under " + std::to_string(width) +
                     ", y from 0 to under " + std::to_string(height) + ")");
            return {static_cast<float>(x), static_cast<float>(y)};
        };
        // An entry with both a "pointer" and a "key" string counts as a pointer event; its key is
        // ignored.
        if (e.contains("pointer") && e["pointer"].is_string()) {
            const std::string p = e["pointer"].get<std::string>();
            if (p != "down" && p != "move" && p != "up" && p != "tap") fail("\"pointer\" must be down, move, up or tap");
            const engine::Vec2 at = pos(p == "up");
            using K = ScriptEvent::Kind;
            if (p == "down") out.push_back({frame, K::PointerDown, at});
            else if (p == "move") out.push_back({frame, K::PointerMove, at});
            else if (p == "up") out.push_back({frame, K::PointerUp, at});
            else if (p == "tap") {
                out.push_back({frame, K::PointerDown, at});
                out.push_back({frame, K::PointerUp, at});
            } else fail("\"pointer\" must be down, move, up or tap");
        } else if (e.contains("key") && e["key"].is_string()) {
            const engine::Key key = engine::KeyFromName(e["key"].get<std::string>());
            if (key == engine::Key::Count) fail("unknown key \"" + e["key"].get<std::string>() + "\"");
            const std::string action = e.value("action", std::string("tap"));
            using K = ScriptEvent::Kind;
            if (action == "down") out.push_back({frame, K::KeyDown, {}, key});
            else if (action == "up") out.push_back({frame, K::KeyUp, {}, key});
            else if (action == "tap") {
                out.push_back({frame, K::KeyDown, {}, key});
                out.push_back({frame, K::KeyUp, {}, key});
            } else fail("\"action\" must be down, up or tap");
        } else {
            fail("needs \"pointer\" or \"key\"");
        }
    }
    // Stability keeps script order within a frame, so a tap's press stays ahead of its release.
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return out;
}

}  // namespace app
