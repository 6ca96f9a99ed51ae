// The rules by which a form builds its window from a layout, over layouts of
// the tests' own.
#include "TestFormProperties.h"
#include "TopLevelWindow.h"

#include "platform/forms/TButton.h"
#include "platform/forms/TComboBox.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TLabel.h"
#include "platform/forms/qt/FormFont.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// The width and height are those of the client area, without the frame. The defaults suit tests
// that care about neither position nor font.
FormProperties properties(int clientWidth, int clientHeight, TPosition position = TPosition::poScreenCenter,
                          const char* fontName = "MS Sans Serif")
{
    FormProperties form = TestFormProperties("TestForm", clientWidth, clientHeight);
    // This corner matters only to a form with poDesigned, since a centred one works out its own
    // place.
    form.Left = 30;
    form.Top = 40;
    form.BorderIcons = biSystemMenu | biMinimize;
    form.Position = position;
    form.Font.Name = fontName;
    return form;
}

// The window of the one test form alive.
QWidget& testWindow()
{
    if (QWidget* window = TopLevelWindow("TestForm"))
        return *window;
    // Raises so that a missing window fails the test with a clear message, where a null pointer
    // would crash it. The reference that is returned holds only as long as the form does.
    throw Exception("no TestForm window");
}

// The offsets are functions because the sizes of the screen and the frame are known only when the
// test runs. Plain function pointers suffice, as the lambdas capture nothing.
struct CentringCase {
    const char* name;
    int clientWidth;
    int clientHeight;
    // The expected offset of the frame from the screen's top left corner,
    // from the screen's size and the frame's.
    int (*left)(int screenWidth, int frameWidth);
    int (*top)(int screenHeight, int frameHeight);
};

class Centring : public testing::TestWithParam<CentringCase> {};

// The offscreen platform gives each window a frame, which it knows only once
// the window is shown, as a window manager's frame is known only once the
// window is mapped.
TEST_P(Centring, PutsTheFrameInTheMiddleRoundedTowardZeroAndNeverAboveOrLeftOfTheScreen)
{
    const CentringCase& c = GetParam();
    // No owner is given, so the form lives on the stack and its window goes at the end of the
    // test.
    TForm form(nullptr, {.Form = properties(c.clientWidth, c.clientHeight), .Controls = {}});
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    // Must come before the frame is measured, as the frame's size is not known until then.
    form.Show();

    const QRect frame = testWindow().frameGeometry();
    // Without a frame, centring the client area and centring the frame would give the same place,
    // and the test would prove nothing.
    ASSERT_GT(frame.width(), c.clientWidth) << "the platform gives the window no frame";
    // The offset counts from the screen's own corner, which need not be at 0,0. With a screen 800
    // wide and a frame 301 wide, the margin of 499 is halved to 249. A frame wider than the screen
    // would give a negative offset, so the form is put at 0 and its title bar stays in reach.
    EXPECT_EQ(frame.topLeft(),
              screen.topLeft() + QPoint(c.left(screen.width(), frame.width()), c.top(screen.height(), frame.height())));
    // Centring moves the window but does not resize it, not even when it is larger than the
    // screen.
    EXPECT_EQ(testWindow().size(), QSize(c.clientWidth, c.clientHeight));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Centring, Centring,
    testing::Values(CentringCase{"even_margins", 290, 82, [](int s, int f) { return (s - f) / 2; },
                                 [](int s, int f) { return (s - f) / 2; }},
                    CentringCase{"odd_margins_round_down", 291, 83, [](int s, int f) { return (s - f) / 2; },
                                 [](int s, int f) { return (s - f) / 2; }},
                    CentringCase{"wider_than_the_screen", 5000, 82, [](int, int) { return 0; },
                                 [](int s, int f) { return (s - f) / 2; }},
                    CentringCase{"larger_than_the_screen", 5000, 4000, [](int, int) { return 0; },
                                 [](int, int) { return 0; }}),
    [](const testing::TestParamInfo<CentringCase>& info) { return info.param.name; });
// clang-format on

TEST(FormPosition, ADesignedFormStaysWhereItsLayoutPutsIt)
{
    TForm form(nullptr, {.Form = properties(100, 50, TPosition::poDesigned), .Controls = {}});

    form.Show();

    // pos() includes the frame, so the layout's Left and Top place the corner of the frame and not
    // that of the client area.
    EXPECT_EQ(testWindow().pos(), QPoint(30, 40));
}

class TabOrderForm : public TForm {
public:
    explicit TabOrderForm(const FormLayout& layout)
        : TForm(nullptr, layout)
    {
    }
    // Public because the layout's OnClick names it by a pointer to member.
    void Clicked(TObject* Sender) { senders.push_back(Sender); }
    std::vector<TObject*> senders;
};

// The rows stand in the order Third, Never, First, Second and their tab orders are 2, -1, 0, 1.
// Sorting by tab order gives First, Second, Third, and the control with -1 is left out.
TEST(FormControls, FollowTheirTabOrderNotTheirRowOrderAndTheFirstHasTheFocus)
{
    // clang-format off
    const FormLayout layout = {
        .Form = properties(200, 100),
        .Controls = {
            {.Class = ControlClass::TButton, .Name = "Third", .Left = 0, .Top = 0, .Width = 50, .Height = 20, .TabOrder = 2},
            {.Class = ControlClass::TButton, .Name = "Never", .Left = 0, .Top = 20, .Width = 50, .Height = 20, .TabOrder = -1},
            {.Class = ControlClass::TButton, .Name = "First", .Left = 0, .Top = 40, .Width = 50, .Height = 20, .TabOrder = 0},
            {.Class = ControlClass::TComboBox, .Name = "Second", .Left = 0, .Top = 60, .Width = 50, .Height = 20, .TabOrder = 1},
        },
    };
    // clang-format on
    TabOrderForm form(layout);

    std::vector<QString> order;
    // Gives the child that would have the focus once the window is active, so the form need not be
    // shown.
    QWidget* widget = testWindow().focusWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->objectName(), "First");
    // Four steps for three stops: the last one shows that the chain leads from Third back to
    // First.
    for (int i = 0; i < 4; ++i) {
        order.push_back(widget->objectName());
        // Qt's focus chain is a ring that also holds the window, widgets that take no focus and
        // the inner parts of controls. The loop passes over these and stops only at direct
        // children of the window that can have the focus.
        do
            widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus || widget->parentWidget() != &testWindow());
    }
    EXPECT_EQ(order, (std::vector<QString>{"First", "Second", "Third", "First"}));
    // Checked separately because the walk above passes over such a control and would not show
    // whether it exists.
    EXPECT_EQ(testWindow().findChild<QWidget*>("Never")->focusPolicy(), Qt::NoFocus);
}

TEST(FormControls, AButtonRunsTheFormsHandlerWithItselfAsSender)
{
    // clang-format off
    const FormLayout layout = {
        .Form = properties(200, 100),
        .Controls = {{.Class = ControlClass::TButton, .Name = "Button1", .Left = 0, .Top = 0, .Width = 50,
                      .Height = 20, .Caption = "Go", .TabOrder = 0, .OnClick = Handler(&TabOrderForm::Clicked)}},
    };
    // clang-format on
    TabOrderForm form(layout);
    // The same object that the handler should receive as Sender.
    auto* button = form.find<TButton>("Button1");

    form.Show();
    // The first of two ways to the handler: a click made by the program. The mouse events below
    // are the second, through the Qt widget.
    button->Click();
    QWidget* widget = testWindow().findChild<QWidget*>("Button1");
    const QPointF centre = QRectF(widget->rect()).center();
    // A click takes a press and a release, both inside the button. The last button argument tells
    // what is held after the event: the left button after the press, none after the release.
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers at once, so the handler has run by the time the senders are compared and
    // no event loop is needed.
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);

    // Both ways give one call each, with the form's own button object and not the Qt widget as
    // sender.
    EXPECT_EQ(form.senders, (std::vector<TObject*>{button, button}));
}

TEST(FormControls, ALayoutAskingForASortedListIsRefused)
{
    // clang-format off
    const FormLayout layout = {
        .Form = properties(200, 100),
        .Controls = {{.Class = ControlClass::TComboBox, .Name = "Sorted", .Left = 0, .Top = 0, .Width = 50,
                      .Height = 20, .Sorted = true}},
    };
    // clang-format on

    EXPECT_THROW(TForm(nullptr, layout), Exception);
    // A destructor does not run for an object whose constructor raised, so the window has to be
    // released by the parts that were already built. A window left behind would also be found by
    // later tests under the same name.
    EXPECT_EQ(TopLevelWindow("TestForm"), nullptr) << "the window went with the failed form";
}

// The label is the first row and the list it names is the third. The name can therefore be
// resolved only after the controls have been made, not while the label itself is being made.
TEST(FormControls, ALabelNamesTheControlItLabelsWhereverThatComesInTheLayout)
{
    // clang-format off
    const FormLayout layout = {
        .Form = properties(200, 100),
        .Controls = {{.Class = ControlClass::TLabel, .Name = "Named", .Left = 0, .Top = 0, .Width = 50, .Height = 20,
                      .Caption = "List", .FocusControl = "List"},
                     {.Class = ControlClass::TLabel, .Name = "Unnamed", .Left = 0, .Top = 20, .Width = 50,
                      .Height = 20, .Caption = "Nothing"},
                     {.Class = ControlClass::TComboBox, .Name = "List", .Left = 60, .Top = 0, .Width = 50,
                      .Height = 20, .TabOrder = 0}},
    };
    // clang-format on
    TForm form(nullptr, layout);

    EXPECT_EQ(form.find<TLabel>("Named")->FocusControl(), form.find<TComboBox>("List"));
    // A label that names no control is allowed and labels nothing, unlike one that names a control
    // the layout lacks.
    EXPECT_EQ(form.find<TLabel>("Unnamed")->FocusControl(), nullptr);
}

TEST(FormControls, ALabelNamingNoControlOfTheLayoutIsRefused)
{
    // clang-format off
    const FormLayout layout = {
        .Form = properties(200, 100),
        .Controls = {{.Class = ControlClass::TLabel, .Name = "Label", .Left = 0, .Top = 0, .Width = 50, .Height = 20,
                      .Caption = "List", .FocusControl = "Missing"}},
    };
    // clang-format on

    EXPECT_THROW(TForm(nullptr, layout), Exception);
    // The fault shows only when names are resolved, by which time the window exists and has to go
    // again.
    EXPECT_EQ(TopLevelWindow("TestForm"), nullptr) << "the window went with the failed form";
}

QFontInfo fontOfAFormWithFace(const char* face)
{
    TForm form(nullptr, {.Form = properties(100, 50, TPosition::poDesigned, face), .Controls = {}});
    // The result is a value of its own, so it stays valid after the form and its window are gone
    // at the end of this function.
    return QFontInfo(testWindow().font());
}

TEST(FormFont, IsTheNamedFaceWhenItIsInstalled)
{
    // A generic name that the system maps to a real family, so the real one is looked up for
    // comparison.
    const QString sansSerif = QFontInfo(QFont("sans-serif")).family();
    const QStringList families = QFontDatabase::families();
    // Looks for a family that the system really provides under its own name and that is not the
    // fallback. With the fallback itself, the test could not tell a face that was found from one
    // that was replaced.
    const auto other = std::find_if(families.begin(), families.end(), [&](const QString& family) {
        return family != sansSerif && QFontInfo(QFont(family)).family() == family;
    });
    ASSERT_NE(other, families.end()) << "no second face is installed";

    // The byte array from toUtf8 lives until the end of this statement, long enough for the form
    // to be built from its pointer.
    const QFontInfo used = fontOfAFormWithFace(other->toUtf8().constData());

    EXPECT_EQ(used.family(), *other);
    EXPECT_EQ(used.pixelSize(), 11);
}

TEST(FormFont, IsTheSystemsSansSerifFaceAtTheSamePixelHeightWhenTheNamedOneIsMissing)
{
    const QFontInfo used = fontOfAFormWithFace("No Such Face Anywhere");

    // Both sides are resolved to a family, since the name "sans-serif" itself would not be
    // reported as one.
    EXPECT_EQ(used.family(), QFontInfo(QFont("sans-serif")).family());
    EXPECT_EQ(used.pixelSize(), 11);
}

TEST(FormFont, IsTheNarrowStandInForAClassicFaceThatIsMissing)
{
    if (QFontDatabase::families().contains("MS Sans Serif", Qt::CaseInsensitive))
        GTEST_SKIP() << "MS Sans Serif itself is installed";

    const QFontInfo used = fontOfAFormWithFace("MS Sans Serif");

    EXPECT_EQ(used.family(), "Liberation Sans") << "the stand-in is installed with the program";
    EXPECT_EQ(used.pixelSize(), 11);
}

struct FacesCase {
    const char* what;
    // May be null, which is treated like an empty name.
    const char* name;
    // In order of preference: the first face that is installed is used.
    QStringList faces;
};

class FormFontFaces : public testing::TestWithParam<FacesCase> {};

TEST_P(FormFontFaces, AreTheNamedOneTheStandInForAClassicFaceAndTheSystemsSansSerif)
{
    EXPECT_EQ(forms::qt::FormFontFaces(GetParam().name), GetParam().faces);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    FormFontFaces, FormFontFaces,
    testing::Values(FacesCase{"ms_sans_serif", "MS Sans Serif", {"MS Sans Serif", "Liberation Sans", "sans-serif"}},
                    FacesCase{"any_case", "ms sans serif", {"ms sans serif", "Liberation Sans", "sans-serif"}},
                    FacesCase{"shell_dialog_face", "MS Shell Dlg 2", {"MS Shell Dlg 2", "Liberation Sans", "sans-serif"}},
                    FacesCase{"tahoma", "Tahoma", {"Tahoma", "Liberation Sans", "sans-serif"}},
                    FacesCase{"other_face", "DejaVu Serif", {"DejaVu Serif", "sans-serif"}},
                    FacesCase{"like_a_classic_face_but_longer", "MS Sans Serif Bold", {"MS Sans Serif Bold", "sans-serif"}},
                    FacesCase{"empty_name", "", {"sans-serif"}}, FacesCase{"no_name", nullptr, {"sans-serif"}}),
    [](const testing::TestParamInfo<FacesCase>& info) { return info.param.what; });
// clang-format on

} // namespace
