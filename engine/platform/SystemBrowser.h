#pragma once
// Opens a web address in the system browser. Only plain http and https addresses are opened, and
// page-relative ones ("privacy.html": a file served beside the page, opened by the page's tab); any
// other address (file:, javascript:, data:, one with a space, a control character, a quote or a
// character a shell gives meaning to) is refused with a warning, so an authored or stored address
// can never run anything.
//
// How the address is opened is the app's choice:
//   desktop    xdg-open started with posix_spawn, the address as its one argument (no shell)
//   page       a new tab with noopener
//   headless   (the default) an info line in the log
//
//   CheckWebAddress(url)   empty when the address may be opened, else why not
//   Open(url)              opens it, or warns and returns false
//   SetOpener(opener)      what Open uses for an accepted address (empty: the default)
//   SpawnXdgOpen(url)      the desktop's opener

#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct SystemBrowser {
    using Opener = std::function<bool(const std::string& url)>;

    [[nodiscard]] static std::string CheckWebAddress(std::string_view url);
    static bool Open(const std::string& url);
    static void SetOpener(Opener opener);
    static bool SpawnXdgOpen(const std::string& url);
};

}  // namespace engine
