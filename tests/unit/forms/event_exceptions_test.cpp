// What becomes of an exception that an event handler raises: it ends that
// event only, and goes to the application's exception handling.
#include "EventExceptions.h"

#include "platform/forms/TApplication.h"
#include "platform/forms/TButton.h"
#include "platform/forms/TForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

struct RaisedCase {
    const char* name;
    std::function<void()> raise;
    // When this is false no report may arrive, and the two fields below are not looked at.
    bool reported;
    AnsiString message;
    // Shows that the handler gets the original object and not a copy cut down to Exception, which
    // would have lost its class.
    bool outOfResources;
};

class AnExceptionInAClickHandler : public EventExceptions, public testing::WithParamInterface<RaisedCase> {};

// An EAbort ends the click without a report. Exceptions outside the framework, such as
// std::runtime_error or the thrown 42, are reported with an empty message: "not ours" does not
// reach the handler.
TEST_P(AnExceptionInAClickHandler, EndsTheClickAndGoesToOnExceptionUnlessItIsAnAbort)
{
    // Null in the case called nothing, where the handler records its sender and raises nothing.
    ButtonForm1->raise = GetParam().raise;

    // Has to return normally in every case. An exception that got out of Click would fail the test
    // here.
    ButtonForm1->Button1->Click();

    ASSERT_EQ(ButtonForm1->senders.size(), 1u);
    EXPECT_EQ(ButtonForm1->senders[0], ButtonForm1->Button1) << "the handler is the form's, with the button as sender";
    // Fatal, so that reports[0] is read only when there is one.
    ASSERT_EQ(reports.size(), GetParam().reported ? 1u : 0u);
    if (GetParam().reported) {
        EXPECT_EQ(reports[0].sender, ButtonForm1->Button1);
        EXPECT_EQ(reports[0].message, GetParam().message);
        EXPECT_EQ(reports[0].outOfResources, GetParam().outOfResources) << "the exception keeps its class";
    }
}

INSTANTIATE_TEST_SUITE_P(
    AnExceptionInAClickHandler, AnExceptionInAClickHandler,
    testing::Values(RaisedCase{"nothing", nullptr, false, "", false},
                    RaisedCase{"abort", [] { throw EAbort("Operation aborted"); }, false, "", false},
                    RaisedCase{"exception", [] { throw Exception("Boom"); }, true, "Boom", false},
                    RaisedCase{"derived_exception", [] { throw EOutOfResources("Unable to insert a line"); }, true,
                               "Unable to insert a line", true},
                    RaisedCase{"standard_exception", [] { throw std::runtime_error("not ours"); }, true, "", false},
                    RaisedCase{"any_value", [] { throw 42; }, true, "", false}),
    [](const testing::TestParamInfo<RaisedCase>& info) { return info.param.name; });

TEST_F(EventExceptions, AnOnExceptionThatRaisesStillEndsOnlyTheEvent)
{
    // The exception raised here comes while another is being dealt with. It must be stopped as
    // well, or it would leave Click and end more than the event.
    Application->OnException = [](TObject*, const Exception&) { throw Exception("while reporting"); };
    ButtonForm1->raise = [] { throw Exception("Boom"); };

    ButtonForm1->Button1->Click();

    EXPECT_EQ(ButtonForm1->senders.size(), 1u);
}

TEST_F(EventExceptions, HandleExceptionOutsideACatchBlockDoesNothing)
{
    // No exception is being handled at this point. A bare rethrow in that state ends the program
    // through std::terminate, so it already matters that the call returns.
    Application->HandleException(nullptr);

    EXPECT_TRUE(reports.empty());
}

} // namespace
