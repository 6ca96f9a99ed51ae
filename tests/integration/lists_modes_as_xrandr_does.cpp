// The service lists the default output's modes, and the mode in force, exactly
// as xrandr reports them.
#include "RandrDisplayTest.h"

#include <cmath>

using namespace display::x11;

namespace {

using ListsModesAsXrandrDoes = RandrDisplayTest;

// The device names under which the test display's output can be asked for.
const char* const kDeviceNames[] = {nullptr, kOutput};

std::string nameOf(const char* deviceName)
{
    return deviceName != nullptr ? deviceName : "the default display";
}

void ExpectDescribes(const DEVMODEA& record, const oracle::Mode& mode, const oracle::Output& output)
{
    SCOPED_TRACE(mode.name);
    EXPECT_EQ(record.serviceModeId, mode.id);
    EXPECT_EQ(record.dmPelsWidth, mode.width);
    EXPECT_EQ(record.dmPelsHeight, mode.height);
    EXPECT_EQ(record.dmDisplayFrequency, static_cast<DWORD>(std::lround(mode.refreshHz)));
    // xrandr shows the rate to a hundredth of a hertz, and the dot clock to a
    // kilohertz, which is as fine as the test display's clocks are.
    EXPECT_NEAR(record.serviceMilliHz / 1000.0, mode.refreshHz, 0.0055);
    ASSERT_GT(mode.htotal * mode.vtotal, 0u);
    EXPECT_EQ(record.serviceMilliHz, std::llround(mode.clockMHz * 1e9 / (mode.htotal * mode.vtotal)));
    EXPECT_EQ(record.dmBitsPerPel, oracle::RootBitsPerPixel());
    EXPECT_EQ(record.dmDisplayFlags, 0u) << "the dummy driver offers no interlaced mode";
    EXPECT_EQ(record.dmFields, kQueryFields);
    EXPECT_STREQ(record.dmDeviceName, output.name.c_str());
    EXPECT_EQ(record.serviceOutputId, output.id);
}

TEST_F(ListsModesAsXrandrDoes, EveryModeOfTheOutputInTheOutputsOwnOrder)
{
    const std::optional<oracle::Output> output = oracle::OutputNamed(kOutput);
    ASSERT_TRUE(output);
    ASSERT_GE(output->modes.size(), 30u) << "the test display offers fewer modes than it should";
    for (const char* deviceName : kDeviceNames) {
        SCOPED_TRACE(nameOf(deviceName));
        const std::vector<DEVMODEA> listed = Walk(deviceName);
        ASSERT_EQ(listed.size(), output->modes.size());
        for (std::size_t i = 0; i < listed.size(); ++i)
            ExpectDescribes(listed[i], output->modes[i], *output);
    }
}

TEST_F(ListsModesAsXrandrDoes, ModeInForceIsXrandrsCurrentMode)
{
    const std::optional<oracle::Output> output = oracle::OutputNamed(kOutput);
    ASSERT_TRUE(output && output->current());
    for (const char* deviceName : kDeviceNames) {
        SCOPED_TRACE(nameOf(deviceName));
        ExpectDescribes(Query(ENUM_CURRENT_SETTINGS, deviceName), *output->current(), *output);
    }
}

TEST_F(ListsModesAsXrandrDoes, ModeInForceFollowsAChangeByAnotherProgram)
{
    for (const char* target : {"800x600", "1920x1080"}) {
        SCOPED_TRACE(target);
        Query(ENUM_CURRENT_SETTINGS);
        ASSERT_TRUE(oracle::Xrandr(std::string("--output DUMMY0 --mode ") + target));
        const std::optional<oracle::Output> output = oracle::OutputNamed(kOutput);
        ASSERT_TRUE(output && output->current());
        ExpectDescribes(Query(ENUM_CURRENT_SETTINGS), *output->current(), *output);
    }
}

TEST_F(ListsModesAsXrandrDoes, DefaultDisplayIsThePrimaryOutputElseTheFirstThatIsLit)
{
    // Without a primary output, the one connected output that drives a CRTC.
    ASSERT_TRUE(oracle::Xrandr("--noprimary"));
    EXPECT_STREQ(Query(0).dmDeviceName, kOutput);

    // Switched off, the primary output is still the default: its modes are
    // listed, but it has no mode in force.
    ASSERT_TRUE(oracle::Xrandr("--output DUMMY0 --primary --off"));
    EXPECT_STREQ(Query(0).dmDeviceName, kOutput);
    DEVMODEA record{};
    EXPECT_FALSE(display().enumerate(nullptr, ENUM_CURRENT_SETTINGS, record));
    EXPECT_FALSE(display().enumerate(kOutput, ENUM_CURRENT_SETTINGS, record));

    // Neither primary nor lit: there is no default display.
    ASSERT_TRUE(oracle::Xrandr("--noprimary"));
    EXPECT_FALSE(display().enumerate(nullptr, 0, record));
    EXPECT_STREQ(Query(0, kOutput).dmDeviceName, kOutput) << "asked for by name, the output still lists its modes";
}

} // namespace
