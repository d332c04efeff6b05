// Pointer reading and leader movement: the dead zone, the camera gate, walls, release, the recruit
// pause and the finish run.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/camera/OnCameraIsOnStart.h"
#include "game/crowd/OnFinishLevel.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The tests feed pointer events to a scene that holds a leader and no crowd slots, advance it in
// ticks of 0.2 s, and read back position, facing and the Run flag. Dragging moves the leader once
// OnCameraIsOnStart has been fired, so most movement tests fire it first. Drag leaves the pointer
// down; a test that drags again from a new anchor releases it in between.
class Player : public game_tests::GameFixture {
protected:
    // Ends with one tick, so the leader has had its first update before any input arrives.
    void LevelWithLeader() {
        Build([&](engine::Scene& s) {
            Systems(s, 0);
            Leader(s, {0, 0, 0});
        });
        Load();
        Ticks(1);
    }
    engine::SceneObject& Body() { return leader->Owner(); }
    Vec3 Position() { return Body().GetTransform().Position(); }
    Vec3 Facing() { return Body().GetTransform().Forward(); }
    // Presses at `from` for one frame, then holds at `to` for `frames` frames.
    void Drag(Vec2 from, Vec2 to, int frames = 1) {
        // The press gets a tick of its own because a press outranks a hold within a frame. The
        // anchor is set on that tick, and the move is then read as a held pointer.
        Pointer().PointerDown(from);
        Ticks(1);
        Pointer().PointerMove(to);
        Ticks(frames);
    }
};

// Allows a small error on each axis, since rotations and accumulated steps are not exact in float.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Splits the input over two frames, since held and released make sense only after an earlier
// press. A null function means no events in that frame.
struct PointerCase {
    const char* name;
    std::function<void(engine::InputState&)> before;  // events of an earlier frame
    std::function<void(engine::InputState&)> now;     // events of the frame read
    MouseStatus expected;
};

class PointerStatus : public game_tests::GameFixture, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerStatus, ReadsPressedBeforeHeldBeforeReleased) {
    Build([&](engine::Scene& s) { Systems(s, 0); });
    Load();
    // An empty std::function would throw when called, so the null cases are skipped. The tick
    // between the two groups is what makes the first one count as earlier.
    if (GetParam().before) GetParam().before(Pointer());
    Ticks(1);
    if (GetParam().now) GetParam().now(Pointer());
    Ticks(1);
    EXPECT_EQ(input->GetMouseStatus(), GetParam().expected);
}

// The last case fixes the order of the checks: with both events in one frame the press wins and
// the status is DOWN, so a quick tap is not lost.
INSTANTIATE_TEST_SUITE_P(
    Player, PointerStatus,
    ::testing::Values(
        PointerCase{"Nothing", nullptr, nullptr, MouseStatus::NULL_},
        PointerCase{"PressedThisFrame", nullptr, [](auto& p) { p.PointerDown({1, 1}); }, MouseStatus::DOWN},
        PointerCase{"HeldFromEarlier", [](auto& p) { p.PointerDown({1, 1}); }, nullptr, MouseStatus::PRESS},
        PointerCase{"ReleasedThisFrame", [](auto& p) { p.PointerDown({1, 1}); }, [](auto& p) { p.PointerUp({1, 1}); },
                    MouseStatus::UP},
        PointerCase{"PressAndReleaseInOneFrame", nullptr,
                    [](auto& p) {
                        // No tick separates the two events, so the same frame sees both.
                        p.PointerDown({1, 1});
                        p.PointerUp({1, 1});
                    },
                    MouseStatus::DOWN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Player, BeforeTheCameraArrivesADragSetsRunButTheLeaderNeitherTurnsNorMoves) {
    LevelWithLeader();
    // The drag is 300 long, so it is the closed camera gate and not the drag's length that keeps
    // the leader still.
    Drag({100, 100}, {400, 100}, 3);
    EXPECT_TRUE(Bool(Body(), "Run"));
    ExpectNear(Position(), {0, 0, 0});
    ExpectNear(Facing(), {0, 0, 1});
    EXPECT_EQ(leader->DirectionToMove(), Vec3::Zero());
}

TEST_F(Player, ADragOfExactlyMinLenghtTurnsTheLeaderButLeavesItStanding) {
    LevelWithLeader();
    Fire(OnCameraIsOnStart{});
    // Sits exactly on the limit: turning is already allowed there, while walking needs a longer
    // drag, so the reported length stays 0.
    Drag({100, 100}, {100 + character->MinLenght, 100}, 2);
    ExpectNear(Facing(), {1, 0, 0});  // screen right is world +x
    EXPECT_EQ(leader->Lenght(), 0.0f);
    ExpectNear(Position(), {0, 0, 0});
}

TEST_F(Player, AnyLongerDragWalksForwardAtMaxLenghtOverSpeedDivisionCoefficient) {
    LevelWithLeader();
    Fire(OnCameraIsOnStart{});
    for (float length : {21.0f, 400.0f}) {
        Body().GetTransform().SetPosition({0, 0, 0});
        Drag({100, 100}, {100 + length, 100}, 1);  // the first held frame turns the leader
        // Measured after the turning frame, so the distance below covers just the five walking
        // ticks.
        const Vec3 start = Position();
        Ticks(5);
        // 16 / 2 units per second for 1 s, however long the drag
        EXPECT_NEAR(Position().x - start.x, 8.0f, 1e-3f) << length;
        // Without the release the next pass would not begin with a fresh press and a fresh anchor.
        Pointer().PointerUp({100 + length, 100});
        Ticks(1);
    }
}

TEST_F(Player, ReleasingStopsAtOnceAndKeepsTheFacingOfTheDrag) {
    LevelWithLeader();
    Fire(OnCameraIsOnStart{});
    Drag({100, 100}, {100, 400}, 3);  // screen up is world +z
    Pointer().PointerUp({100, 400});
    Ticks(1);
    // Taken after the tick that handles the release, so the check covers the three ticks that
    // follow it, not that tick itself.
    const Vec3 stopped = Position();
    Ticks(3);
    ExpectNear(Position(), stopped);
    ExpectNear(Facing(), {0, 0, 1});
    EXPECT_FALSE(Bool(Body(), "Run"));
    EXPECT_EQ(leader->DirectionToMove(), Vec3::Zero());
}

TEST_F(Player, ReversedAxesAndANegativeFactorRemapTheDrag) {
    LevelWithLeader();
    Fire(OnCameraIsOnStart{});
    leader->_isReversed = true;
    Drag({100, 100}, {400, 100}, 1);
    ExpectNear(Facing(), {0, 0, 1});  // reversed: screen right is world +z
    // Ends the first drag, so the second starts from its own press under the changed settings.
    Pointer().PointerUp({400, 100});
    Ticks(1);
    leader->_isReversed = false;
    // With the axes back to normal, screen right would be +x; the factor of -1 turns it into -x.
    leader->_multiplicationFactor = -1;
    Drag({100, 100}, {400, 100}, 1);
    ExpectNear(Facing(), {-1, 0, 0});
}

// One drag direction against one wall, with the layer the wall stands on and whether the leader
// should get away.
struct WallCase {
    const char* name;
    Vec2 drag;  // from (500, 500)
    int wallLayer;
    bool walks;
};

class WallStop : public Player, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallStop, AWallWithinOneUnitAlongAnAxisOfTheDragStopsForwardMotion) {
    LevelWithLeader();
    Fire(OnCameraIsOnStart{});
    // A wall 0.8 units away along +x, none near along +z.
    Wall(Scene(), engine::Bounds::FromMinMax({0.8f, -5, -50}, {1.8f, 5, 50}), GetParam().wallLayer);
    Drag({500, 500}, {500 + GetParam().drag.x, 500 + GetParam().drag.y}, 3);
    // A walking leader covers 1.6 units a tick, 8 units per second for 0.2 s, and a blocked one
    // stays at 0, so 0.5 separates the two clearly.
    const bool moved = engine::Distance(Position(), {0, 0, 0}) > 0.5f;
    EXPECT_EQ(moved, GetParam().walks);
    EXPECT_EQ(leader->AllowMovingForward(), GetParam().walks ? 1 : 0);
}

// The diagonal case shows that one blocked axis stops the whole motion: the leader does not slide
// along +z. The last case puts the same wall on layer 8, where it does not count.
INSTANTIATE_TEST_SUITE_P(Player, WallStop,
                         ::testing::Values(WallCase{"Right", {300, 0}, 9, false},
                                           WallCase{"DiagonallyRightUp", {300, 300}, 9, false},
                                           WallCase{"StraightUp", {0, 300}, 9, true},
                                           WallCase{"Left", {-300, 0}, 9, true},
                                           WallCase{"RightWithTheWallOffTheBoundaryLayer", {300, 0}, 8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Player, TheRecruitPauseLastsOneSecond) {
    LevelWithLeader();
    EXPECT_TRUE(leader->CanRecruit());
    leader->OnRecruitingCharacter();
    EXPECT_FALSE(leader->CanRecruit());
    // Four ticks make 0.8 s and the fifth completes the second.
    Ticks(4);
    EXPECT_FALSE(leader->CanRecruit());
    Ticks(1);
    EXPECT_TRUE(leader->CanRecruit());
}

TEST_F(Player, AWonFinishRunsTheLeaderToThePointAboveTheMarkerAndALostOneChangesNothing) {
    Build([&](engine::Scene& s) {
        Systems(s, 0);
        Leader(s, {0, 0, 0});
        // The tag component marks the goal. The leader aims one unit above it, at (0, 1, 20).
        s.CreateObject("FinishPoint").AddComponent<TargetPosTag>()->Owner().GetTransform().SetPosition({0, 0, 20});
    });
    Load();
    Ticks(1);
    Fire(OnCameraIsOnStart{});
    Fire(OnFinishLevel{false});
    // A full second after the lost finish, with no drag, the leader must still be at its start.
    Ticks(5);
    ExpectNear(Position(), {0, 0, 0});

    Fire(OnFinishLevel{true});
    Ticks(3);
    EXPECT_TRUE(Bool(Body(), "Run"));
    // One step at the start and one on each of three ticks make four steps of 2 units, hence 8.
    EXPECT_NEAR(Position().z, 8.0f, 0.1f);  // 2 units a step: one when it starts, one a frame
    // About 12 units remain, or six steps, so twenty ticks leave ample room to arrive and stop.
    Ticks(20);
    EXPECT_LT(engine::Distance(Position(), {0, 1, 20}), 2.0f);
    EXPECT_GT(Position().y, 0.5f);  // it climbs toward the raised point
    EXPECT_FALSE(Bool(Body(), "Run"));
    // The drag no longer moves it
    const Vec3 arrived = Position();
    // The camera gate is open and the drag is long, so this would move the leader if the finish
    // had not taken control from the pointer.
    Drag({100, 100}, {400, 100}, 3);
    EXPECT_NEAR(engine::Distance(Position(), arrived), 0.0f, 1e-4f);
}

TEST_F(Player, HoldingStillAfterThePressLeavesTheDirectionZeroAndTheLeaderStanding) {
    LevelWithLeader();
    Fire(OnCameraIsOnStart{});
    // Turned away from the default +z first, so a zero direction that reset the facing would be
    // noticed.
    Body().GetTransform().SetRotation(engine::Quat::LookRotation({1, 0, 0}));
    Drag({100, 100}, {100, 100}, 3);
    EXPECT_EQ(leader->DirectionToMove(), Vec3::Zero());
    ExpectNear(Facing(), {1, 0, 0});
    ExpectNear(Position(), {0, 0, 0});
}

TEST_F(Player, APressAndAReleaseInOneFrameMoveTheAnchorAndEndTheFrameWithoutRun) {
    LevelWithLeader();
    Fire(OnCameraIsOnStart{});
    Pointer().PointerDown({300, 200});
    Pointer().PointerUp({300, 200});
    Ticks(1);
    // The press was handled even though the release came in the same frame: the anchor holds the
    // pointer position, with z at 0.
    EXPECT_EQ(leader->_lastPosition, (Vec3{300, 200, 0}));
    EXPECT_FALSE(Bool(Body(), "Run"));
}

}  // namespace
