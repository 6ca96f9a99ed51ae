// A walk over the modes (the mode in force, then 0, 1, 2, ... to the first
// failure) costs a fixed, small number of round trips however many modes the
// output has, and none at all while nothing changes; a whole set as the window
// and changeres make it costs a few more.
#include "RandrDisplayTest.h"

#include "modes/ModeChange.h"
#include "modes/ModeLabel.h"

#include <cstdlib>
#include <filesystem>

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
                                   std::to_string(width + 160) + " " + std::to_string(width + 300) + " 700 701 704 730";
        ASSERT_TRUE(oracle::Xrandr("--newmode " + name + " 60.00 " + timing));
        ASSERT_TRUE(oracle::Xrandr("--addmode DUMMY0 " + name));
    }
    const WalkCost after = freshWalk();

    EXPECT_EQ(after.modes, before.modes + 20);
    EXPECT_EQ(after.traffic.roundTrips, before.traffic.roundTrips);
    EXPECT_LE(after.traffic.roundTrips, 3u)
        << "connecting and reading the screen once, the version with the first batch";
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

// What a set costs on a connection made for it: connecting, the walk to the
// mode with the label, its test, and the set and store, as `changeres set`
// makes them.
XcbTraffic freshSetTo(const AnsiString& label)
{
    const std::unique_ptr<RandrDisplay> own = RandrDisplay::connect();
    if (own == nullptr)
        return {};
    const display::ScopedDisplayBackend guard(*own);
    const ModeChangeResult result = ChangeToLabelledMode([&label] { return label; });
    EXPECT_EQ(result.outcome, ModeChangeResult::Outcome::Committed) << label;
    EXPECT_EQ(result.code, DISP_CHANGE_SUCCESSFUL) << label;
    return own->traffic();
}

TEST_F(WalkCostsFixedRoundTrips, FreshSetReadsTheScreenOnceAndCostsSixRoundTripsAtMost)
{
    namespace fs = std::filesystem;
    const fs::path config = fs::temp_directory_path() / ("walk-costs-set." + std::to_string(getpid()));
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = oldConfig != nullptr ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    const WalkCost walkOnly = freshWalk();
    const AnsiString larger = FormatModeLabel(ListedRecordOf("1280x1024"));
    const AnsiString smaller = FormatModeLabel(ListedRecordOf("800x600"));
    const XcbTraffic first = freshSetTo(smaller);
    const XcbTraffic growing = freshSetTo(larger);
    const XcbTraffic shrinking = freshSetTo(smaller);

    if (oldConfig != nullptr)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(config);

    EXPECT_EQ(oracle::CurrentMode()->name, "800x600");
    // Beyond the walk: the grab, one question to confirm the screen under it,
    // the screen's size and the CRTC, and the release; the screen is not read
    // again.
    for (const XcbTraffic& cost : {first, growing, shrinking}) {
        EXPECT_LE(cost.roundTrips, 6u);
        EXPECT_LE(cost.requests, walkOnly.traffic.requests + 6);
    }
    RecordProperty("round_trips", static_cast<int>(growing.roundTrips));
    RecordProperty("requests", static_cast<int>(growing.requests));
    std::printf("a fresh walk: %u requests, %u round trips; a set that grows the screen: %u requests, %u round "
                "trips; one that shrinks it: %u requests, %u round trips\n",
                walkOnly.traffic.requests, walkOnly.traffic.roundTrips, growing.requests, growing.roundTrips,
                shrinking.requests, shrinking.roundTrips);
}

} // namespace
