// Pointer and key state, frame by frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "tests/engine/EngineTest.h"

using engine::InputState;
using engine::Key;
using engine::Vec2;

namespace engine_test {
namespace {

enum class Ev { Down, Move, Up };
// One frame of a case: the events that arrive before it, in order, and the three answers expected
// during it.
struct Step {
    std::vector<Ev> events;
    bool pressed, held, released;
};

// Pressed and released mark changes within one frame, while held is the state left after the last
// event. A release followed by a press in one frame therefore makes all three true, and a press
// followed by a release leaves held false.
TEST(Input, PointerStatePerFrame) {
    struct Case {
        const char* name;
        std::vector<Step> frames;
    };
    const Case cases[] = {
        {"press, hold, release",
         {{{Ev::Down}, true, true, false},
          {{}, false, true, false},
          {{Ev::Move}, false, true, false},
          {{Ev::Up}, false, false, true},
          {{}, false, false, false}}},
        {"press and release in one frame", {{{Ev::Down, Ev::Up}, true, false, true}, {{}, false, false, false}}},
        {"release and press again in one frame",
         {{{Ev::Down}, true, true, false}, {{Ev::Up, Ev::Down}, true, true, true}, {{}, false, true, false}}},
        {"a second press while held is no new press",
         {{{Ev::Down}, true, true, false}, {{Ev::Down}, false, true, false}}},
        {"a release without a press is nothing", {{{Ev::Up}, false, false, false}}},
        {"moving without a press", {{{Ev::Move}, false, false, false}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A new state for each case keeps a button left down by one case from reaching the next.
        InputState input;
        for (std::size_t f = 0; f < tc.frames.size(); ++f) {
            SCOPED_TRACE(f);
            float x = 0;
            for (Ev e : tc.frames[f].events) {
                x += 10;
                if (e == Ev::Down) input.PointerDown({x, 1});
                if (e == Ev::Move) input.PointerMove({x, 2});
                if (e == Ev::Up) input.PointerUp({x, 3});
            }
            // Events are only collected until this call, which turns them into the state of the
            // new frame. The queries must therefore come after it.
            input.BeginFrame();
            EXPECT_EQ(input.PointerPressed(), tc.frames[f].pressed);
            EXPECT_EQ(input.PointerHeld(), tc.frames[f].held);
            EXPECT_EQ(input.PointerReleased(), tc.frames[f].released);
        }
    }
}

TEST(Input, ThePositionIsTheLastOneReported) {
    InputState input;
    input.PointerDown({10, 20});
    input.PointerMove({30, 40});
    input.BeginFrame();
    EXPECT_EQ(input.PointerPosition(), (Vec2{30, 40}));
    // A frame without events clears the pressed and released marks but must not reset the
    // position.
    input.BeginFrame();
    EXPECT_EQ(input.PointerPosition(), (Vec2{30, 40})) << "kept while nothing new arrives";
    input.PointerUp({50, 60});
    input.BeginFrame();
    EXPECT_EQ(input.PointerPosition(), (Vec2{50, 60}));
}

TEST(Input, KeysArePressedHeldAndReleasedEachOnTheirOwn) {
    InputState input;
    input.KeyDown(Key::W);
    input.KeyDown(Key::Space);
    // Space goes down and up before the frame begins. Both changes are still reported, so a quick
    // tap is not lost at a low frame rate.
    input.KeyUp(Key::Space);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyPressed(Key::W));
    EXPECT_TRUE(input.KeyHeld(Key::W));
    EXPECT_TRUE(input.KeyPressed(Key::Space));
    EXPECT_TRUE(input.KeyReleased(Key::Space));
    EXPECT_FALSE(input.KeyHeld(Key::Space)) << "pressed and released in one frame";
    EXPECT_FALSE(input.KeyHeld(Key::A));
    // W alone is enough for this answer, as Space is already up.
    EXPECT_TRUE(input.AnyKeyHeld());

    input.BeginFrame();
    EXPECT_FALSE(input.KeyPressed(Key::W));
    EXPECT_TRUE(input.KeyHeld(Key::W));
    EXPECT_FALSE(input.KeyReleased(Key::Space));

    input.KeyUp(Key::W);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyReleased(Key::W));
    EXPECT_FALSE(input.AnyKeyHeld());
}

TEST(Input, KeyNamesGoBothWays) {
    // Going through every value up to Count catches a new key that was given no name, or the name
    // of another key, since its name would not lead back to it.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        EXPECT_EQ(engine::KeyFromName(engine::KeyName(key)), key) << engine::KeyName(key);
    }
    // Count is no key and so serves as the answer for an unknown name; callers have to test for
    // it.
    EXPECT_EQ(engine::KeyFromName("NoSuchKey"), Key::Count);
}

TEST(Input, TheScreenIsNeverSmallerThanOnePixel) {
    engine::ScreenSize screen;
    // Each axis is raised to 1 on its own, from 0 and from -5, so a division by the width or
    // height never meets zero.
    screen.Set(0, -5);
    EXPECT_EQ(screen.Width(), 1);
    EXPECT_EQ(screen.Height(), 1);
}

class InputInFrames : public EngineTest {};

TEST_F(InputInFrames, EventsBetweenFramesAreTheNextFramesState) {
    LoadCode([](engine::Scene& s) {
        auto p = AddProbe(s.CreateObject("Reader"), "r");
        // This silences the probe's own per-frame notes, leaving only what the hook writes.
        p->recordFrames = false;
        p->hook = [](Probe& probe, Moment m) {
            if (m == Moment::Frame && engine::Input::PointerPressed()) probe.Note("pressed");
            if (m == Moment::LateFrame && engine::Input::PointerReleased()) probe.Note("released");
        };
    });
    Calls().clear();
    rt.GetInput().PointerDown({1, 1});
    Frames(1);
    rt.GetInput().PointerUp({1, 1});
    // The second of these frames gets no event. Had the release lasted longer than one frame,
    // "r.released" would be noted twice.
    Frames(2);
    EXPECT_THAT(TakeCalls(), ::testing::ElementsAre("r.pressed", "r.released"));
}

}  // namespace
}  // namespace engine_test
