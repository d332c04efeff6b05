// Which display callbacks start a game frame, for displays and target rates a browser test cannot
// give (a headless browser's display is 60 Hz or slower): the page's loop must never start more
// frames than callbacks, and must skip callbacks only when the target rate is below the display's.
#include "apps/web/DisplayPacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs `callbacks` display callbacks `intervalMs` apart (every `jitterEvery`-th one `jitterMs`
// late, the next as much early) and returns which started a frame ('x') and which did not ('.').
std::string Pattern(app::DisplayPacer& pacer, int callbacks, double intervalMs, int fps, double jitterMs = 0,
                    int jitterEvery = 0, double startMs = 1000) {
    std::string out;
    for (int i = 0; i < callbacks; ++i) {
        double at = startMs + i * intervalMs;
        if (jitterEvery > 0 && i % jitterEvery == 1) at += jitterMs;
        if (jitterEvery > 0 && i % jitterEvery == 2) at -= jitterMs;
        out += pacer.OnDisplayFrame(at, fps) ? 'x' : '.';
    }
    return out;
}

int Started(const std::string& pattern) {
    int n = 0;
    for (const char c : pattern) n += c == 'x' ? 1 : 0;
    return n;
}

TEST(DisplayPacer, StartsFramesAtTheTargetRateOrTheDisplaysWhicheverIsLower) {
    struct Case {
        const char* what;
        double hz;
        int fps;
        double jitterMs;
        int expectedOf120;  // frames started in 120 callbacks
    };
    const std::vector<Case> cases = {
        {"60 on a 60 Hz display: every callback", 60, 60, 0, 120},
        {"60 on a 60 Hz display with 4 ms of jitter: still every callback", 60, 60, 4, 120},
        {"60 on a 120 Hz display: every second callback", 120, 60, 0, 60},
        {"60 on a 120 Hz display with 2 ms of jitter", 120, 60, 2, 60},
        {"30 on a 60 Hz display: every second callback", 60, 30, 0, 60},
        {"60 on a 90 Hz display: two frames in three callbacks", 90, 60, 0, 80},
        {"the display's own rate on a 120 Hz display", 120, -1, 0, 120},
        {"60 on a 40 Hz display: every callback (never more frames than callbacks)", 40, 60, 0, 120},
    };
    for (const Case& c : cases) {
        app::DisplayPacer pacer;
        const std::string pattern = Pattern(pacer, 120, 1000.0 / c.hz, c.fps, c.jitterMs, c.jitterMs > 0 ? 3 : 0);
        // The rate settles after the first callbacks (the display's interval is learnt): allow one.
        EXPECT_NEAR(Started(pattern), c.expectedOf120, 1) << c.what << ": " << pattern;
        EXPECT_EQ(pacer.DisplayCallbacks(), 120) << c.what;
        EXPECT_EQ(pacer.FramesStarted(), Started(pattern)) << c.what;
        EXPECT_LE(pacer.FramesStarted(), pacer.DisplayCallbacks()) << c.what;
    }
}

TEST(DisplayPacer, SixtyOnAHundredTwentyHertzDisplayAlternatesEvenly) {
    app::DisplayPacer pacer;
    Pattern(pacer, 60, 1000.0 / 120, 60);  // the display's interval learnt
    EXPECT_EQ(Pattern(pacer, 12, 1000.0 / 120, 60, 0, 0, 1500), "x.x.x.x.x.x.");
    EXPECT_NEAR(pacer.DisplayInterval(), 1000.0 / 120, 0.5);
}

TEST(DisplayPacer, AfterAStallOrAPauseTheNextCallbackStartsAFrameAndNoBurstFollows) {
    app::DisplayPacer pacer;
    Pattern(pacer, 60, 1000.0 / 120, 60);
    // Half a second without a callback (a busy main thread), then the display goes on at 120 Hz.
    EXPECT_EQ(Pattern(pacer, 8, 1000.0 / 120, 60, 0, 0, 2000), "x.x.x.x.");
    pacer.Resume();
    EXPECT_TRUE(pacer.OnDisplayFrame(2070, 60)) << "the first callback after a pause starts a frame";
    EXPECT_FALSE(pacer.OnDisplayFrame(2070 + 1000.0 / 120, 60));
}

}  // namespace
