// Exceptions that a handler raises while user32 calls the form's window
// procedure (a click that reaches the form as BN_CLICKED): caught there, they
// reach the application's exception handling from the message loop, which
// goes on.
#include "EventExceptions.h"
#include "NativeWindows.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Clicks the form's button as user32 reports a click to the form.
void postClick()
{
    const HWND form = FormWindowNamed("ButtonForm");
    const HWND button = ChildOfClass(form, "Button");
    ASSERT_NE(button, nullptr);
    PostMessageA(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The handler raises the first of raisers, then the next, and so on.
std::function<void()> inTurn(std::vector<std::function<void()>> raisers)
{
    return [raisers = std::move(raisers), next = std::size_t{0}]() mutable {
        if (next < raisers.size())
            raisers[next++]();
    };
}

TEST_F(EventExceptions, RaisedUnderUser32ReachOnExceptionFromTheLoopWhichGoesOn)
{
    ButtonForm1->raise = inTurn({[] { throw Exception("First"); }, [] { throw EAbort(""); },
                                 [] { throw EOutOfResources("Third"); }, [] { throw std::runtime_error("x"); }});
    ModalBoxCloser steps({postClick, postClick, postClick, postClick, [] { ButtonForm1->Close(); }});

    Application->Run();

    EXPECT_FALSE(steps.gaveUp());
    EXPECT_EQ(ButtonForm1->senders.size(), 4u);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].message, "First");
    EXPECT_EQ(reports[0].sender, ButtonForm1->Button1);
    EXPECT_EQ(reports[1].message, "Third");
    EXPECT_TRUE(reports[1].outOfResources);
    EXPECT_EQ(reports[2].message, "");
    EXPECT_TRUE(steps.boxes().empty()) << "OnException shows nothing itself";
    EXPECT_FALSE(ButtonForm1->Visible());
}

TEST_F(EventExceptions, WithoutOnExceptionAreShownInAnErrorBoxAndTheLoopGoesOn)
{
    Application->OnException = nullptr;
    ButtonForm1->raise =
        inTurn({[] { throw EAbort("quiet"); }, [] { throw Exception("The mode could not be set"); }, [] { throw 7; }});
    ModalBoxCloser steps({postClick, postClick, postClick, [] { ButtonForm1->Close(); }});

    Application->Run();

    EXPECT_FALSE(steps.gaveUp());
    EXPECT_EQ(ButtonForm1->senders.size(), 3u);
    ASSERT_EQ(steps.boxes().size(), 2u);
    ExpectErrorBox(steps.boxes()[0], "The mode could not be set.");
    ExpectErrorBox(steps.boxes()[1], "");
}

} // namespace
