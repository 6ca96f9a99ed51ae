// The main window's list, filled from the real display: exactly xrandr's modes
// for the output, in xrandr's order, with the mode in force selected.
#include "DisplayOracle.h"

#include "platform/forms/TApplication.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

std::string LabelOf(const oracle::Mode& mode)
{
    return std::to_string(mode.width) + "x" + std::to_string(mode.height) + ", " +
           std::to_string(oracle::RootBitsPerPixel()) + " Bits, " + std::to_string(std::lround(mode.refreshHz)) + " Hz";
}

TEST(WindowOnTheTestDisplay, ListsXrandrsModesInOrderWithTheModeInForceSelected)
{
    // The widgets need no display server; the modes come from the real one.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "window_lists_the_displays_modes";
    char* argv[] = {name, nullptr};
    TApplication application(argc, argv);
    Application = &application;

    for (const char* start : {"1024x768", "800x600", "1280x1024_74.76"}) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(oracle::Xrandr(std::string("--output DUMMY0 --mode ") + start));
        const std::optional<oracle::Output> output = oracle::OutputNamed("DUMMY0");
        ASSERT_TRUE(output && output->current());

        auto window = std::make_unique<TForm1>(Application);

        std::vector<std::string> expected;
        int lastMatch = -1;
        for (const oracle::Mode& mode : output->modes) {
            if (LabelOf(mode) == LabelOf(*output->current()))
                lastMatch = static_cast<int>(expected.size());
            expected.push_back(LabelOf(mode));
        }
        std::vector<std::string> lines;
        for (int i = 0; i < window->ComboBox1->Items->Count(); ++i)
            lines.push_back(window->ComboBox1->Items->Strings(i));
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(window->ComboBox1->ItemIndex(), lastMatch);
    }
    ASSERT_TRUE(oracle::Xrandr("--output DUMMY0 --mode 1024x768"));
    Application = nullptr;
}

} // namespace
