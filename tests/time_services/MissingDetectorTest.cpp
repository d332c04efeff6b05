// Detecting time away from the stamp kept in the save store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreFixture.h"
#include "engine/platform/Clock.h"
#include "template/savable/SaveFileReader.h"
#include "template/time_services/DateTime.h"
#include "template/time_services/MissingDetector.h"

namespace {

using namespace Template::Scripts::TimeServices;
using Seconds = std::vector<double>;

// Drives a MissingDetector with a clock set by hand and a store over an in-memory file, and checks
// which gaps between frames reach the handlers. A test moves the clock and ticks the TimeService;
// the detector then compares the clock with the stamp under stampId, reports a gap of more than
// one second, and stamps the new time. The Absence fixture holds the objects the tests share, and
// two derived suites run it over tables of gaps and of unusable stamps.
constexpr std::uint16_t stampId = 4;
constexpr std::int64_t millisecond = DateTime::TicksPerSecond / 1000;

// Notes each report twice: the length in its own list, and its name in a list shared between
// handlers, which shows the order of calls. The shared list is held by reference and must outlive
// the handler.
struct Handler final : IMissingHandler {
    Handler(std::string n, std::vector<std::string>& order) : name(std::move(n)), order(order) {}
    void OnMissing(double secondMissing) override {
        seconds.push_back(secondMissing);
        order.push_back(name);
    }
    std::string name;
    std::vector<std::string>& order;
    Seconds seconds;
};

class Absence : public ::testing::Test {
protected:
    // The fixture's handler is registered first, so it comes ahead of any that a test adds.
    Absence() { detector.Register(&handler); }

    // The clock moves before the tick, so the gap is seen in this very frame. The 0.016 is just
    // the frame time and has no part in the gap.
    void FrameAfter(std::int64_t ticks) {
        clock.Advance(ticks);
        service.UpdateFromMono(0.016f);
    }

    storetest::StoreFixture store;
    engine::TestClock clock{DateTime::FromParts(2024, 3, 10, 10, 0, 0).Ticks()};
    TimeService service;
    MissingDetector detector{store.Store(), service, stampId, clock};
    std::vector<std::string> order;
    Handler handler{"h", order};
};

TEST_F(Absence, TheFirstFrameOfAnEmptyStoreReportsNothingAndStampsTheTime) {
    service.UpdateFromMono(0.016f);
    EXPECT_TRUE(handler.seconds.empty());
    EXPECT_EQ(store.Store().GetLong(stampId, 0), clock.LocalTicks());
    // The stamp reaches the file when the autosave loop turns, so the file is read only after
    // this.
    store.Turn();
    Template::Scripts::Savable::DataSource written;
    (void)Template::Scripts::Savable::SaveFileReader::Read(store.File().Contents("save.bin").value(), written);
    // Stops the test here on a wrong count, since the next lines index the arrays.
    ASSERT_EQ(written.CountLong, 1);
    EXPECT_EQ(written.LongIds[0], stampId);
    EXPECT_EQ(written.Longs[0], clock.LocalTicks());
}

TEST_F(Absence, FramesAFewMillisecondsApartNeverReport) {
    // Together the frames span 3.2 s, well over the limit, so silence shows that the stamp moves
    // on with each frame.
    for (int i = 0; i < 200; ++i) FrameAfter(16 * millisecond);
    EXPECT_TRUE(handler.seconds.empty());
}

struct GapCase {
    const char* name;
    std::int64_t gap;   // ticks between two frames
    Seconds reported;
};

class Gaps : public Absence, public ::testing::WithParamInterface<GapCase> {};

// The first frame sets the stamp, the second comes after the gap, and the third, 16 ms later,
// would show a gap reported twice.
TEST_P(Gaps, AGapOfMoreThanOneSecondIsReportedOnce) {
    FrameAfter(0);
    FrameAfter(GetParam().gap);
    FrameAfter(16 * millisecond);
    EXPECT_EQ(handler.seconds, GetParam().reported);
}

const GapCase gapCases[] = {
    {"OneAndAHalfSeconds", 1500 * millisecond, {1.5}},
    {"ExactlyOneSecond", DateTime::TicksPerSecond, {}},
    {"OneSecondAndOneTick", DateTime::TicksPerSecond + 1, {1.0000001}},
    {"ClockSetBackAnHour", -3600 * DateTime::TicksPerSecond, {}},
    {"ClockSetForwardADay", DateTime::TicksPerDay, {86400.0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Gaps, ::testing::ValuesIn(gapCases), [](const auto& info) { return std::string(info.param.name); });

// The clock reads 10:00:00, 09:00:00, then 09:00:02. Had the 10:00:00 stamp been kept, the last
// frame would still lie before it and the 2 s would go unreported.
TEST_F(Absence, AClockSetBackMakesTheEarlierTimeTheStamp) {
    FrameAfter(0);
    FrameAfter(-3600 * DateTime::TicksPerSecond);
    EXPECT_EQ(store.Store().GetLong(stampId, 0), clock.LocalTicks());
    FrameAfter(2 * DateTime::TicksPerSecond);
    EXPECT_EQ(handler.seconds, Seconds{2.0});
}

TEST_F(Absence, ClosedAtTenAndStartedAtTwelveReportsTwoHoursOnTheFirstFrame) {
    FrameAfter(0);
    store.Reopen();  // the application closes at 10:00:00; the stamp is written as it closes
    // The fixture's own detector was built on the store just closed, so from here on only the new
    // service is ticked.
    TimeService nextRun;
    MissingDetector nextDetector(store.Store(), nextRun, stampId, clock);
    nextDetector.Register(&handler);
    clock.Set(DateTime::FromParts(2024, 3, 10, 12, 0, 0).Ticks());
    nextRun.UpdateFromMono(0.016f);
    // The clock has not moved since the last tick, so this one must not report the two hours
    // again.
    nextRun.UpdateFromMono(0.016f);
    EXPECT_EQ(handler.seconds, Seconds{7200.0});
}

TEST_F(Absence, TheCheckReadsTheClockEvenWhenTheFrameTimeIsZero) {
    clock.Advance(0);
    service.UpdateFromMono(0.0f);
    clock.Advance(5 * DateTime::TicksPerSecond);
    service.UpdateFromMono(0.0f);  // time scale 0
    EXPECT_EQ(handler.seconds, Seconds{5.0});
}

TEST_F(Absence, HandlersAreCalledInRegistrationOrderAndOncePerRegistration) {
    Handler second{"second", order};
    detector.Register(&second);
    detector.Register(&handler);
    FrameAfter(0);
    FrameAfter(3 * DateTime::TicksPerSecond);
    EXPECT_EQ(order, (std::vector<std::string>{"h", "second", "h"}));
    EXPECT_EQ(second.seconds, Seconds{3.0});
    // Takes out the earliest of the handler's two registrations: what remains is second, then h,
    // as the last two names show.
    detector.UnRegister(&handler);
    FrameAfter(3 * DateTime::TicksPerSecond);
    EXPECT_EQ(order, (std::vector<std::string>{"h", "second", "h", "second", "h"}));
}

struct StampCase {
    const char* name;
    std::int64_t stamp;
};

class StoredStamps : public Absence, public ::testing::WithParamInterface<StampCase> {};

// A stamp that is no date is taken as no stamp: nothing is reported, and from the next frame on
// the check works again.
TEST_P(StoredStamps, AStampThatIsNoDateIsTakenAsNone) {
    store.Store().SaveLong(stampId, GetParam().stamp);
    FrameAfter(0);
    EXPECT_TRUE(handler.seconds.empty());
    EXPECT_EQ(store.Store().GetLong(stampId, 0), clock.LocalTicks());
    FrameAfter(2 * DateTime::TicksPerSecond);
    EXPECT_EQ(handler.seconds, Seconds{2.0});
}

// Values on both sides of the valid range. Subtracting the most negative one from the clock's
// ticks would overflow, so a stamp has to be checked before it is used.
const StampCase stampCases[] = {
    {"Negative", -1},
    {"MostNegative", std::numeric_limits<std::int64_t>::min()},
    {"PastTheYear9999", DateTime::MaxTicks + 1},
    {"Largest", std::numeric_limits<std::int64_t>::max()},
};

INSTANTIATE_TEST_SUITE_P(Cases, StoredStamps, ::testing::ValuesIn(stampCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Absence, AClockThatReadsAsNoDateChangesNothing) {
    FrameAfter(0);
    const auto stamp = store.Store().GetLong(stampId, 0);
    // Below 0, the lowest tick that is a date; the good stamp must survive such a reading.
    clock.Set(-5);
    service.UpdateFromMono(0.016f);
    EXPECT_EQ(store.Store().GetLong(stampId, 0), stamp);
    EXPECT_TRUE(handler.seconds.empty());
}

}  // namespace
