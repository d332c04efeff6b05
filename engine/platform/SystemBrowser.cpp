#include "engine/platform/SystemBrowser.h"

#include <cctype>
#include <vector>

#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
// clang-format off
// A new tab of the page's browser (apps/web/game_link.js); 0 where there is no page (under Node).
EM_JS(int, crowd_open_tab, (const char* url), {
    if (typeof Module.crowdAsk !== "function") return 0;
    return Module.crowdAsk("openTab", [UTF8ToString(url)], 1);
});
// clang-format on
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace engine {
namespace {

constexpr std::size_t kLongestAddress = 2048;

SystemBrowser::Opener& CurrentOpener() {
    static SystemBrowser::Opener opener;
    return opener;
}

bool DefaultOpen(const std::string& url) {
#ifdef __EMSCRIPTEN__
    if (crowd_open_tab(url.c_str())) return true;
#endif
    Log::Info("system browser: " + url);
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Letters, digits and the URL characters that no shell treats specially.
bool Allowed(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) return false;  // non-ASCII must come percent-encoded
    if (std::isalnum(u)) return true;
    switch (c) {
        case '-': case '.': case '_': case '~': case ':': case '/': case '?': case '#':
        case '%': case '+': case '=': case ',': case '@': case '[': case ']':
            return true;
        default:
            return false;
    }
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A page served beside the game's page ("privacy.html", "help/index.html#top"): no scheme (no ':'
// at all), no host ('/' first), nothing that climbs out of the page's folder or reads as an option
// ('-' first), and a path that names an .html file.
bool IsPageRelative(std::string_view url) {
    if (url.empty() || url.front() == '/' || url.front() == '.' || url.front() == '-') return false;
    if (url.find(':') != std::string_view::npos || url.find("..") != std::string_view::npos) return false;
    const std::string_view path = url.substr(0, url.find_first_of("?#"));
    return path.size() > 5 && path.substr(path.size() - 5) == ".html";
}

}  // namespace

std::string SystemBrowser::CheckWebAddress(std::string_view url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > kLongestAddress) return "the address is longer than " + std::to_string(kLongestAddress) + " characters";
    std::size_t rest = 0;
    const bool relative = IsPageRelative(url);
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else if (!relative) return "only http and https addresses are opened";
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        if (c == ' ' || c == '\t') return "the address holds a space";
        if (!Allowed(c)) return "the address holds the character '" + std::string(1, c) + "', which is not opened";
        if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
            return "the address holds a '%' that is not followed by two hex digits";
    }
    if (relative) return {};
    const std::string_view host = url.substr(rest, url.find_first_of("/?#", rest) - rest);
    if (host.empty() || host.front() == '-' || host.front() == '.' || host.front() == ':') return "the address names no host";
    return {};
}

bool SystemBrowser::Open(const std::string& url) {
    if (const std::string why = CheckWebAddress(url); !why.empty()) {
        // Quoted through the JSON trace, so even a hostile address cannot break the log line.
        Log::Warning("system browser: refused to open \"" + url + "\": " + why);
        return false;
    }
    const Opener& opener = CurrentOpener();
    return opener ? opener(url) : DefaultOpen(url);
}

void SystemBrowser::SetOpener(Opener opener) { CurrentOpener() = std::move(opener); }

bool SystemBrowser::SpawnXdgOpen(const std::string& url) {
#ifdef __EMSCRIPTEN__
    return DefaultOpen(url);
#else
    if (IsPageRelative(url)) {
        // The desktop game has no page beside it to resolve the address against.
        Log::Info("system browser: " + url + " is a file of the page, not opened from the desktop");
        return false;
    }
    // Children that have ended are reaped on the next call, without waiting for a browser to close.
    static std::vector<pid_t> started;
    for (auto it = started.begin(); it != started.end();)
        it = waitpid(*it, nullptr, WNOHANG) != 0 ? started.erase(it) : it + 1;
    std::string program = "xdg-open", address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Warning("system browser: cannot start xdg-open for " + url);
        return false;
    }
    started.push_back(pid);
    return true;
#endif
}

}  // namespace engine
