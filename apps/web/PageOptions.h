#pragma once
// What the page's address asks for: /?level=N&autoplay=1&seed=N, /?sample=NAME, /?content=showcase.
// ?autoplay=steer lets the bot steer through the levels and leaves the screens' buttons to the player.
// ?stats=1 shows the drawing's figures over the game; ?dynres=0 keeps the scene at its full scale.
//
//   PageOptions        the options, defaults when the address names none
//   ReadPageOptions    reads them from the address; throws PageOptionError for a value it cannot
//                      use, naming the option and what it takes
//   CheckLevel         refuses a level outside the build list, once the list is known

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace app {

struct PageOptions {
    std::string sample;          // ?sample=NAME: a sample scene instead of the game (di, signals, pool)
    bool showcase = false;       // ?content=showcase: the renderer's look-book scene
    std::optional<int> level;    // ?level=N: start at this build index instead of the boot scene
    bool autoplay = false;       // ?autoplay=1 or steer: the bot plays through the pointer
    bool botTapsScreens = true;  // ?autoplay=1: it taps the start and result screens too
    std::uint64_t seed = 1;      // ?seed=N: the bot's choices
    bool stats = false;          // ?stats=1: fps, frame time, draws, triangles and scale over the game
    bool dynamicResolution = true;  // ?dynres=0: the scene's scale does not follow the frame time
};

class PageOptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[nodiscard]] PageOptions ReadPageOptions();
void CheckLevel(const PageOptions& options, int sceneCount);

}  // namespace app
