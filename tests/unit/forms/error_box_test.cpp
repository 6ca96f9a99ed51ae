// The modal error box: what ShowException shows, the box for an exception
// that no handler caught, and the start-up error that WinMain shows before
// it returns.
#include "ButtonForm.h"
#include "ScopedLineLimit.h"

#include "platform/display/memory/MemoryDisplay.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TButton.h"
#include "platform/forms/TComboBox.h"
#include "platform/forms/TForm.h"
#include "platform/forms/WinMain.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using display::DisplayBackend;
using display::ScopedDisplayBackend;
using display::memory::MemoryDisplay;

namespace {

// Holds copies of what the box showed, because the tests look at them after the box has closed.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat textFormat;
};

// Watches for modal message boxes while it lives, notes what each showed and
// closes it with its OK button, as a person would. Should a loop still run
// after a few seconds, it closes every window so that the test ends.
class ModalBoxCloser {
public:
    // Must be made before the call that shows a box, since that call returns only when the box has
    // been closed.
    ModalBoxCloser()
    {
        clock_.start();
        // The callback keeps a pointer to this object. The timer is a member, so its connection
        // ends together with the object.
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        // A modal box runs an event loop of its own, and the timer fires in that loop too. That is
        // how a box gets closed while the code that opened it is still waiting.
        timer_.start(5);
    }

    const std::vector<SeenBox>& boxes() const { return boxes_; }
    bool gaveUp() const { return gaveUp_; }

private:
    void poll()
    {
        // The cast gives null both when no modal widget is active and when the active one is not a
        // message box. The visibility test leaves out a box that is not on the screen.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            // Noted before the click, because the click ends the box and its caller may then
            // destroy it.
            boxes_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->textFormat()});
            // A box without an OK button is ended with done(0), so an unexpected box fails the
            // later checks instead of blocking the run.
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->done(0);
        } else if (clock_.elapsed() > 5000) {
            // Reached only when no box is showing and more than 5000 ms have passed since
            // construction. Tests that run a loop check this flag, so a loop that had to be forced
            // to end counts as a failure.
            gaveUp_ = true;
            for (QWidget* window : QApplication::topLevelWidgets())
                window->close();
        }
    }

    QTimer timer_;
    QElapsedTimer clock_;
    std::vector<SeenBox> boxes_;
    bool gaveUp_ = false;
};

// The text is the one shown, after any full stop has been added, and not the exception's own
// message.
void expectErrorBox(const SeenBox& box, const QString& text)
{
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.title, "forms_unit_tests") << "the application's title";
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Plain text keeps Qt from reading a message as markup, so "<b>not markup</b>" appears with
    // its tags.
    EXPECT_EQ(box.textFormat, Qt::PlainText);
}

TEST(ShowException, ShowsTheErrorTextInAModalErrorBoxWithOnlyAnOkButton)
{
    ModalBoxCloser closer;

    Application->ShowException(EOutOfResources("Unable to insert a line"));
    Application->ShowException(Exception("<b>not markup</b>"));
    Application->ShowException(Exception(""));

    // Fatal on a mismatch, because the lines below index the vector.
    ASSERT_EQ(closer.boxes().size(), 3u);
    expectErrorBox(closer.boxes()[0], "Unable to insert a line.");
    expectErrorBox(closer.boxes()[1], "<b>not markup</b>.");
    // An empty message still gets a box, and no full stop is added to it.
    expectErrorBox(closer.boxes()[2], "");
}

TEST(UnhandledEventException, IsShownInAnErrorBoxWhileAnAbortShowsNothingAndTheLoopGoesOn)
{
    ASSERT_EQ(Application->MainForm(), nullptr) << "a form of an earlier test is still alive";
    // With a handler set, exceptions would go to that handler and no box would appear.
    ASSERT_FALSE(Application->OnException);
    Application->CreateForm(ButtonForm1);
    ModalBoxCloser closer;
    // Queued now and run once Run has started the loop. The three clicks happen within one
    // callback, and each Click that shows a box returns only after the closer has dealt with it.
    QTimer::singleShot(0, [] {
        ButtonForm1->raise = [] { throw EAbort("quiet"); };
        ButtonForm1->Button1->Click();
        ButtonForm1->raise = [] { throw Exception("The mode could not be set"); };
        ButtonForm1->Button1->Click();
        ButtonForm1->raise = [] { throw 7; };
        ButtonForm1->Button1->Click();
    });
    // Closing the main form is what ends Run. Without it the loop would go on until the closer
    // gave up.
    QTimer::singleShot(0, [] { ButtonForm1->Close(); });

    Application->Run();

    EXPECT_FALSE(closer.gaveUp());
    // Three clicks give two boxes: the EAbort is silent, and the thrown 7 has no message to show,
    // so its box is empty.
    ASSERT_EQ(closer.boxes().size(), 2u);
    expectErrorBox(closer.boxes()[0], "The mode could not be set.");
    expectErrorBox(closer.boxes()[1], "");
    // The closed form still exists. It has to be deleted here, or the next test that expects no
    // main form would fail.
    delete ButtonForm1;
    ButtonForm1 = nullptr;
}

// A display whose every query raises a C++ exception that is none of the
// framework's, as a fault below the window's code would.
class ThrowingDisplay final : public display::DisplayBackend {
public:
    const char* name() const override { return "throwing"; }
    BOOL enumerate(const char*, DWORD, DEVMODEA&) override { throw std::runtime_error("the display went away"); }
    LONG change(const DEVMODEA&, DWORD) override { return DISP_CHANGE_FAILED; }
};

struct StartUpErrorCase {
    const char* name;
    // A function that makes the display, not the display itself: a unique_ptr member would make
    // the case impossible to copy, and GoogleTest copies its parameters.
    std::function<std::unique_ptr<DisplayBackend>()> display;
    int lineLimit; // negative: no limit
    QString shown;
};

class StartUpError : public testing::TestWithParam<StartUpErrorCase> {};

TEST_P(StartUpError, IsShownByWinMainWhichReturnsZeroWithoutAMainWindow)
{
    ASSERT_EQ(Application->MainForm(), nullptr) << "a form of an earlier test is still alive";
    const std::unique_ptr<DisplayBackend> display = GetParam().display();
    // The guard refers to the display, so it is declared after it and goes before it.
    ScopedDisplayBackend guard(*display);
    // A limit of 0 makes the list refuse its first line although the display offers two modes. The
    // exception then comes from filling the list and not from the display.
    const ScopedLineLimit limit(GetParam().lineLimit);
    ModalBoxCloser closer;
    // An array and not a literal, because WinMain takes a pointer to characters that it may write
    // to.
    char commandLine[] = "";

    // The result is 0 even though start-up failed, so the box is the only sign of the error.
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);

    EXPECT_FALSE(closer.gaveUp()) << "the message loop ran after the error";
    ASSERT_EQ(closer.boxes().size(), 1u);
    expectErrorBox(closer.boxes()[0], GetParam().shown);
    // The failed creation has put the global reference back to null, so there is nothing to delete
    // here.
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    StartUpError, StartUpError,
    testing::Values(
        StartUpErrorCase{"a_framework_exception_from_a_list_that_refuses_lines",
                         [] {
                             return std::make_unique<MemoryDisplay>(
                                 std::vector<MemoryDisplay::Mode>{{640, 480, 32, 60}, {1024, 768, 32, 60}},
                                 MemoryDisplay::Mode{1024, 768, 32, 60});
                         },
                         0, "Unable to insert a line."},
        StartUpErrorCase{"an_exception_of_another_kind_shown_empty",
                         [] { return std::make_unique<ThrowingDisplay>(); }, -1, ""}),
    [](const testing::TestParamInfo<StartUpErrorCase>& info) { return info.param.name; });
// clang-format on

TEST(WinMain, RunsUntilTheMainWindowIsClosedAndReturnsZero)
{
    ASSERT_EQ(Application->MainForm(), nullptr) << "a form of an earlier test is still alive";
    MemoryDisplay display({{640, 480, 32, 60}, {1024, 768, 32, 60}}, MemoryDisplay::Mode{1024, 768, 32, 60});
    ScopedDisplayBackend guard(display);
    ModalBoxCloser closer;
    // Recorded inside the loop, because the window is no longer visible once WinMain has returned.
    bool wasShown = false;
    // Queued before WinMain is called and run by its message loop, by which time the main window
    // should exist and be visible.
    QTimer::singleShot(0, [&] {
        wasShown = Form1 != nullptr && Form1->Visible();
        if (Form1 != nullptr)
            Form1->Close();
    });
    char commandLine[] = "";

    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);

    EXPECT_TRUE(wasShown);
    EXPECT_TRUE(closer.boxes().empty());
    EXPECT_FALSE(closer.gaveUp());
    // Closing the window ended the loop but did not destroy the form, so its contents can still be
    // examined and the test must delete it.
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), Form1);
    // One line for each of the two modes given to the display, 640 by 480 and 1024 by 768.
    EXPECT_EQ(Form1->ComboBox1->Items->Count(), 2);
    delete Form1;
    Form1 = nullptr;
}

} // namespace
