// A walk over the modes (the mode in force, then 0, 1, 2, ... to the first
// failure) costs a fixed, small number of round trips however many modes the
// output has, and none at all while nothing changes.
#include "RandrDisplayTest.h"

using namespace display::x11;


namespace {

using WalkCostsFixedRoundTrips = RandrDisplayTest;

// What a walk costs on a connection made for it.
struct WalkCost {
    XcbTraffic traffic;
    std::size_t modes = 0;
};

std::size_t walk(RandrDisplay& display)
{
    DEVMODEA record{};
    display.enumerate(nullptr, ENUM_CURRENT_SETTINGS, record);
    DWORD modeNum = 0;
    while (display.enumerate(nullptr, modeNum, record))
        ++modeNum;
    return modeNum;
}

WalkCost freshWalk()
{
    const std::unique_ptr<RandrDisplay> display = RandrDisplay::connect();
    if (display == nullptr)
        return {};
    const std::size_t modes = walk(*display);
    return {display->traffic(), modes};
}

XcbTraffic since(const XcbTraffic& before, const XcbTraffic& after)
{
    return {after.requests - before.requests, after.roundTrips - before.roundTrips};
}

TEST_F(WalkCostsFixedRoundTrips, FreshWalkCostsTheSameWhateverTheNumberOfModes)
{
    const WalkCost before = freshWalk();
    // Twenty more modes for the output, each at a size of its own.
    for (int i = 0; i < 20; ++i) {
        const std::string name = "extra" + std::to_string(i);
        const int width = 1000 + 8 * i;
        const std::string timing = std::to_string(width) + " " + std::to_string(width + 40) + " " +
                                   std::to_string(width + 160) + " " + std::to_string(width + 300) +
                                   " 700 701 704 730";
        ASSERT_TRUE(oracle::Xrandr("--newmode " + name + " 60.00 " + timing));
        ASSERT_TRUE(oracle::Xrandr("--addmode DUMMY0 " + name));
    }
    const WalkCost after = freshWalk();

    EXPECT_EQ(after.modes, before.modes + 20);
    EXPECT_EQ(after.traffic.roundTrips, before.traffic.roundTrips);
    EXPECT_LE(after.traffic.roundTrips, 4u) << "connecting and reading the screen once";
    RecordProperty("round_trips", static_cast<int>(after.traffic.roundTrips));
    RecordProperty("requests", static_cast<int>(after.traffic.requests));
}

TEST_F(WalkCostsFixedRoundTrips, WarmWalkSendsNothing)
{
    walk(display());
    const XcbTraffic warm = display().traffic();
    walk(display());
    const XcbTraffic cost = since(warm, display().traffic());
    EXPECT_EQ(cost.requests, 0u);
    EXPECT_EQ(cost.roundTrips, 0u);
}

TEST_F(WalkCostsFixedRoundTrips, ChangeByAnotherProgramIsReadOnceAndSeen)
{
    walk(display());
    ASSERT_TRUE(oracle::Xrandr("--output DUMMY0 --mode 800x600"));

    const XcbTraffic warm = display().traffic();
    EXPECT_EQ(Query(ENUM_CURRENT_SETTINGS).dmPelsWidth, 800u);
    walk(display());
    const XcbTraffic reread = since(warm, display().traffic());
    EXPECT_GT(reread.roundTrips, 0u) << "the change must be read";
    EXPECT_LE(reread.roundTrips, 2u) << "read once, in two pipelined batches";

    const XcbTraffic settled = display().traffic();
    walk(display());
    EXPECT_EQ(since(settled, display().traffic()).roundTrips, 0u);
}

TEST_F(WalkCostsFixedRoundTrips, OwnSetIsSeenAndReadOnlyOnce)
{
    DEVMODEA target = Query(1);
    target.dmFields = kChangeFields;
    ASSERT_EQ(display().change(target, 0), DISP_CHANGE_SUCCESSFUL);

    const XcbTraffic set = display().traffic();
    EXPECT_EQ(Query(ENUM_CURRENT_SETTINGS).serviceModeId, target.serviceModeId);
    walk(display());
    EXPECT_LE(since(set, display().traffic()).roundTrips, 2u);

    // The server's news of the set, which arrive after it, tell nothing new.
    const XcbTraffic settled = display().traffic();
    walk(display());
    EXPECT_EQ(since(settled, display().traffic()).roundTrips, 0u);
}

} // namespace
