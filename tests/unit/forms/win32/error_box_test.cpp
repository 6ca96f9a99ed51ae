// The error box: what ShowException shows, and the start-up error that
// WinMain shows before it returns, as user32's message box shows them.
#include "CallWinMain.h"
#include "NativeWindows.h"
#include "ScopedDisplay.h"
#include "ScopedLineLimit.h"

#include "platform/forms/TApplication.h"
#include "ui/Unit1.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// ShowException blocks until its box is closed, so the closer has to exist first to click OK. A
// full stop is added where the text lacks one: "Unable to insert a line" gains it, "Done." stays
// as it is and an empty text stays empty.
TEST(ShowException, ShowsTheErrorTextInAnErrorBoxWithOnlyAnOkButton)
{
    ModalBoxCloser closer;

    Application->ShowException(EOutOfResources("Unable to insert a line"));
    Application->ShowException(Exception("Done."));
    Application->ShowException(Exception(""));

    ASSERT_EQ(closer.boxes().size(), 3u);
    ExpectErrorBox(closer.boxes()[0], "Unable to insert a line.");
    ExpectErrorBox(closer.boxes()[1], "Done.");
    ExpectErrorBox(closer.boxes()[2], "");
}

struct StartUpErrorCase {
    const char* name;
    std::function<std::shared_ptr<void>()> display; // the display while the test runs
    int lineLimit;                                  // negative: no limit
    std::string shown;
};

class StartUpError : public testing::TestWithParam<StartUpErrorCase> {};

// The display and the line limit are in place before WinMain runs, since the start-up inside it
// has to fail on them. If a main loop ran all the same, the closer would give up after five
// seconds and gaveUp would tell.
TEST_P(StartUpError, IsShownByWinMainWhichReturnsZeroWithoutAMainWindow)
{
    ASSERT_EQ(Application->MainForm(), nullptr) << "a form of an earlier test is still alive";
    const std::shared_ptr<void> display = GetParam().display();
    const ScopedLineLimit limit(GetParam().lineLimit);
    ModalBoxCloser closer;

    EXPECT_EQ(CallWinMain(), 0);

    EXPECT_FALSE(closer.gaveUp()) << "a message loop ran after the error";
    ASSERT_EQ(closer.boxes().size(), 1u);
    ExpectErrorBox(closer.boxes()[0], GetParam().shown);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(FormWindowNamed("Form1"), nullptr) << "the window went with its form";
}

// With a limit of 0 the list refuses its first line, and that exception's text is shown with a
// full stop. The throwing display raises a runtime_error, whose own text is not shown: the box is
// empty.
INSTANTIATE_TEST_SUITE_P(
    StartUpError, StartUpError,
    testing::Values(StartUpErrorCase{"a_framework_exception_from_a_list_that_refuses_lines",
                                     [] {
                                         return std::make_shared<ScopedMemoryDisplay>(
                                             std::vector<DisplayMode>{{640, 480, 32, 60}, {1024, 768, 32, 60}},
                                             DisplayMode{1024, 768, 32, 60});
                                     },
                                     0, "Unable to insert a line."},
                    StartUpErrorCase{"an_exception_of_another_kind_shown_empty",
                                     [] { return std::make_shared<ScopedThrowingDisplay>(); }, -1, ""}),
    [](const testing::TestParamInfo<StartUpErrorCase>& info) { return info.param.name; });

TEST(WinMain, RunsUntilTheMainWindowIsClosedAndReturnsZero)
{
    ASSERT_EQ(Application->MainForm(), nullptr) << "a form of an earlier test is still alive";
    const ScopedMemoryDisplay display({{640, 480, 32, 60}, {1024, 768, 32, 60}}, {1024, 768, 32, 60});
    bool wasShown = false;
    // The step runs from a timer message inside WinMain's loop, because the test itself is blocked
    // in the call below until the window closes.
    ModalBoxCloser closer({[&] {
        const HWND window = FormWindowNamed("Form1");
        wasShown = window != nullptr && IsWindowVisible(window);
        // As the window's close box does.
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }});

    EXPECT_EQ(CallWinMain(), 0);

    EXPECT_TRUE(wasShown);
    EXPECT_TRUE(closer.boxes().empty());
    EXPECT_FALSE(closer.gaveUp());
    // Closing hides the form and WinMain leaves it alive, so the test can still look at it: two
    // modes were given and two items are listed.
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_FALSE(Form1->Visible());
    EXPECT_EQ(Form1->ComboBox1->Items->Count(), 2);
    // Freed here because the tests that call WinMain begin by asserting that no main form is left.
    delete Form1;
    Form1 = nullptr;
}

} // namespace
