// The main window as its layout builds it, on Qt's offscreen platform: found
// through the toolkit's widgets by the names the layout gives them.
#include "TopLevelWindow.h"

#include "platform/display/memory/MemoryDisplay.h"
#include "platform/forms/TApplication.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <functional>
#include <memory>

using display::ScopedDisplayBackend;
using display::memory::MemoryDisplay;

namespace {

// Builds TForm1 over a memory display and compares the Qt widgets behind it with the layout table
// and with the form's own properties. SetUp finds the window, and widgetNamed finds its children
// by object name. Tests that depend on real focus call open first, because a window becomes active
// through the event queue. There waitUntil handles events in slices of up to 10 ms until its
// condition holds or 3 seconds have passed, and asks once more at the end. After that pressKey can
// send keys to whichever widget has the focus.
bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// sendEvent delivers the key before it returns, so the caller can look at the new focus straight
// away. A failed assertion leaves only this helper, and the test goes on.
void pressKey(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

class MainWindow : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>(Application);
        window = TopLevelWindow("Form1");
        ASSERT_NE(window, nullptr) << "the window is named after the form";
    }

    // Searches by type as well as by name, so a widget of another class counts as not found. The
    // check is not fatal, since a fatal one cannot stand in a function that returns a value;
    // callers may get null.
    template <class Widget>
    Widget* widgetNamed(const char* name) const
    {
        auto* widget = window->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Shows the window and waits until it is the active window.
    void open() const
    {
        form->Show();
        // Until the window is active QApplication::focusWidget() does not name its list, and
        // pressKey would have no target.
        ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == window; }));
    }

    // The order matters: guard refers to display, and the form is built while both are in place.
    // Destruction runs backwards, so the form goes first and the display last. The window pointer
    // is only looked up and owns nothing.
    MemoryDisplay display{{{640, 480, 32, 60}, {1024, 768, 32, 60}}, MemoryDisplay::Mode{1024, 768, 32, 60}};
    ScopedDisplayBackend guard{display};
    std::unique_ptr<TForm1> form;
    QWidget* window = nullptr;
};

// The widget the Qt layer makes for each class of control.
const char* widgetClassOf(ControlClass controlClass)
{
    switch (controlClass) {
    case ControlClass::TLabel: return "QLabel";
    case ControlClass::TComboBox: return "QComboBox";
    case ControlClass::TButton: return "QPushButton";
    }
    // Reached by a class without a case above. No widget has an empty class name, so the
    // comparison fails instead of passing unnoticed.
    return "";
}

QSize clientSizeOfTheLayout()
{
    return QSize(TForm1::Layout.Form.ClientWidth, TForm1::Layout.Form.ClientHeight);
}

TEST_F(MainWindow, PlacesEveryControlOfTheLayoutInPixelsAsTheyStand)
{
    form->Show();
    // Without this an empty layout would pass, as the loop would check nothing.
    ASSERT_FALSE(TForm1::Layout.Controls.empty());
    for (const ControlProperties& row : TForm1::Layout.Controls) {
        SCOPED_TRACE(row.Name);
        const QRect geometry(row.Left, row.Top, row.Width, row.Height);
        // Asked for as a plain QWidget so that a widget of the wrong class is still found, and the
        // class name check then says which one it is.
        QWidget* widget = widgetNamed<QWidget>(row.Name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), widgetClassOf(row.Class));
        EXPECT_EQ(widget->geometry(), geometry);
        // Geometry is relative to the parent, and findChild also looks into nested widgets. The
        // numbers are places in the window only if the window is the direct parent.
        EXPECT_EQ(widget->parentWidget(), window);
        const TControl* control = form->find<TControl>(row.Name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(QRect(control->Left(), control->Top(), control->Width(), control->Height()), geometry);
    }
    EXPECT_EQ(window->size(), clientSizeOfTheLayout()) << "the client size";
}

TEST_F(MainWindow, HasItsCaptionAFixedSizeAndNoMaximiseBox)
{
    EXPECT_EQ(window->windowTitle(), "Change Resolution");
    EXPECT_EQ(form->Caption(), "Change Resolution");
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), clientSizeOfTheLayout());
    EXPECT_EQ(window->maximumSize(), clientSizeOfTheLayout());
    const Qt::WindowFlags flags = window->windowFlags();
    // The window type is a number in the low bits, and other types such as dialogs contain the bit
    // of Qt::Window. Only the masked value tells them apart.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "else the toolkit adds the maximise box back";
}

TEST_F(MainWindow, ControlsHaveTheirCaptionsAlignmentAndStyles)
{
    auto* label = widgetNamed<QLabel>("Label1");
    auto* comboBox = widgetNamed<QComboBox>("ComboBox1");
    auto* button = widgetNamed<QPushButton>("Button1");
    ASSERT_TRUE(label && comboBox && button);

    EXPECT_EQ(label->text(), "Resolution");
    EXPECT_EQ(form->Label1->Caption(), "Resolution");
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(form->Label1->Alignment(), TAlignment::taRightJustify);
    // With automatic detection a caption that looks like markup would be drawn as rich text.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);

    EXPECT_FALSE(comboBox->isEditable()) << "lines can be picked, not typed";
    EXPECT_EQ(form->ComboBox1->Style(), TComboBoxStyle::csDropDownList);
    EXPECT_EQ(comboBox->maxVisibleItems(), 8);
    EXPECT_EQ(form->ComboBox1->DropDownCount(), 8);
    form->Show();
    comboBox->showPopup();
    // The height comes from the first line, so the list must have one; the memory display supplies
    // two modes.
    const int rowHeight = comboBox->view()->sizeHintForRow(0);
    comboBox->hidePopup();
    EXPECT_EQ(rowHeight, 13) << "the layout's item height";
    EXPECT_EQ(form->ComboBox1->ItemHeight(), 13);

    EXPECT_EQ(button->text(), "Change");
    EXPECT_EQ(form->Button1->Caption(), "Change");
    // Two separate properties: an auto-default button can become the default one in a dialog when
    // it gets the focus, so both are checked.
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
}

TEST_F(MainWindow, DrawsOnTheButtonFaceColourWithTheFormsFontInEveryControl)
{
    EXPECT_TRUE(window->autoFillBackground());
    // The window's background role carries the button colour, and autoFillBackground makes Qt
    // paint it.
    EXPECT_EQ(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));

    // The narrow stand-in is installed with the program.
    const QString family = QFontDatabase::families().contains("MS Sans Serif", Qt::CaseInsensitive)
                               ? QString("MS Sans Serif")
                               : QString("Liberation Sans");
    for (const QWidget* widget : {window, static_cast<QWidget*>(widgetNamed<QLabel>("Label1")),
                                  static_cast<QWidget*>(widgetNamed<QComboBox>("ComboBox1")),
                                  static_cast<QWidget*>(widgetNamed<QPushButton>("Button1"))}) {
        SCOPED_TRACE(widget->objectName().toStdString());
        // QFontInfo tells the font that was matched, while widget->font() tells only what was
        // asked for. A missing family would show only here.
        const QFontInfo used(widget->font());
        EXPECT_EQ(used.pixelSize(), 11);
        EXPECT_EQ(used.family(), family);
        EXPECT_FALSE(used.bold());
        EXPECT_FALSE(used.italic());
    }
}

TEST_F(MainWindow, OpensWithTheListFocusedAndTabMovesBetweenListAndButton)
{
    auto* comboBox = widgetNamed<QComboBox>("ComboBox1");
    auto* button = widgetNamed<QPushButton>("Button1");
    // The form already knows which control is to have the focus, although no window is active yet.
    EXPECT_TRUE(form->ComboBox1->Focused()) << "before the window is first shown";

    open();

    EXPECT_EQ(QApplication::focusWidget(), comboBox);
    EXPECT_TRUE(form->ComboBox1->Focused());
    EXPECT_FALSE(form->Button1->Focused());
    // With two stops, one Tab goes from the list to the button and a second wraps round to the
    // list.
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button);
    EXPECT_TRUE(form->Button1->Focused());
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), comboBox) << "the label takes no focus";
    EXPECT_EQ(widgetNamed<QLabel>("Label1")->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindow, ReadsAsAFrameWhoseListIsLabelledByTheLabel)
{
    auto* label = widgetNamed<QLabel>("Label1");
    auto* comboBox = widgetNamed<QComboBox>("ComboBox1");
    ASSERT_TRUE(label && comboBox);
    EXPECT_EQ(label->buddy(), comboBox);
    EXPECT_EQ(form->Label1->FocusControl(), form->ComboBox1);

    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), "Change Resolution");
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(comboBox);
    ASSERT_NE(list, nullptr);
    // Asks the list which objects label it. The answer comes from the label's buddy, so this shows
    // that the link reaches assistive tools.
    const auto labels = list->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->object(), label);
}

TEST_F(MainWindow, DrawsTheListsFocusFromTheStartAsAfterTabbingToIt)
{
    auto* comboBox = widgetNamed<QComboBox>("ComboBox1");
    open();
    // Styles may draw a focus mark only once this attribute is set, which Qt otherwise does on the
    // first move by keyboard.
    EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange)) << "the focus shows before any key";
    const QImage atStart = comboBox->grab().toImage();

    pressKey(Qt::Key_Tab);
    const QImage unfocused = comboBox->grab().toImage();
    pressKey(Qt::Key_Tab);

    // Needed for the comparison after it: if the focus were never drawn, the pictures would be
    // equal and prove nothing.
    EXPECT_NE(unfocused, atStart) << "the focus is drawn";
    EXPECT_EQ(comboBox->grab().toImage(), atStart);
}

TEST_F(MainWindow, IsCentredOnThePrimaryScreenOnItsFirstShowingOnly)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->pos(), QPoint(TForm1::Layout.Form.Left, TForm1::Layout.Form.Top))
        << "the layout's place until it is shown";

    form->Show();
    const QRect frame = window->frameGeometry();
    // If the frame had no height of its own, centring the frame and centring the client area would
    // give the same place, and the next check could not tell them apart.
    EXPECT_GT(frame.height(), clientSizeOfTheLayout().height()) << "the offscreen platform frames its windows";
    EXPECT_EQ(frame.topLeft(),
              screen.topLeft() + QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2))
        << "the frame is centred, not the client area";
    EXPECT_EQ(window->size(), clientSizeOfTheLayout());

    window->move(10, 20);
    QApplication::processEvents();
    EXPECT_EQ(window->pos(), QPoint(10, 20)) << "a move after the first placement stays";
    // Closing hides the window and keeps the form, so the same widget is shown again. The second
    // showing must not centre it anew.
    form->Close();
    EXPECT_FALSE(form->Visible());
    form->Show();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(window->pos(), QPoint(10, 20));
}

} // namespace
