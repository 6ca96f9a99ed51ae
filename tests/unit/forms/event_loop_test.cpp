// The message loop over Qt goes on after an event handler raises.
#include "EventExceptions.h"

#include <QTimer>

namespace {

TEST_F(EventExceptions, TheMessageLoopGoesOnAfterAHandlerRaises)
{
    // Set before the loop starts and used by the first click. The later callbacks each put their
    // own step in place, so the test relies on them running in the order they were queued.
    ButtonForm1->raise = [] { throw Exception("First"); };
    QTimer::singleShot(0, [] { ButtonForm1->Button1->Click(); });
    QTimer::singleShot(0, [] {
        ButtonForm1->raise = [] { throw EAbort(""); };
        ButtonForm1->Button1->Click();
    });
    QTimer::singleShot(0, [] {
        ButtonForm1->raise = [] { throw Exception("Third"); };
        ButtonForm1->Button1->Click();
    });
    // Queued last, so it can run only if the loop has outlived the three raising clicks. It also
    // ends Run.
    QTimer::singleShot(0, [] { ButtonForm1->Close(); });

    Application->Run();

    EXPECT_EQ(ButtonForm1->senders.size(), 3u);
    // Three clicks reached the handler but only the first and the third are reported, since the
    // second raised an EAbort.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "First");
    EXPECT_EQ(reports[1].message, "Third");
    EXPECT_FALSE(ButtonForm1->Visible());
}

} // namespace
