// The main window as the Win32 layer builds it from its layout: found and
// looked at through user32, by window class.
#include "NativeWindows.h"
#include "ScopedDisplay.h"
#include "ScopedLineLimit.h"
#include "TestFormProperties.h"

#include "platform/forms/ComboBoxTestHooks.h"
#include "platform/forms/TApplication.h"
#include "ui/Unit1.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds TForm1 over an in-memory display and checks it through user32: SetUp finds the window and
// its three children by window class, and the tests then read styles, text, fonts and bounds from
// those handles. Where a value scales or is kept by the form as well, the control's own property
// is compared too. The second fixture holds a form with a single list, drives it through TComboBox
// and looks at the native control where the two could differ. The display has to be in place
// before a form is built, since the main list is filled from its modes.
class MainWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // The display member is constructed before SetUp runs, so the form finds the three modes
        // below and not those of the machine.
        form = std::make_unique<TForm1>(Application);
        window = FormWindowNamed("Form1");
        ASSERT_NE(window, nullptr) << "the window is of the form's own class";
        label = ChildOfClass(window, "Static");
        list = ChildOfClass(window, "ComboBox");
        button = ChildOfClass(window, "Button");
        ASSERT_TRUE(label && list && button);
    }

    // A child window's place in the form's client area.
    static RECT boundsOf(HWND child)
    {
        // GetWindowRect answers in screen coordinates. MapWindowPoints takes the RECT as two
        // POINTs, hence the 2, and moves both corners into the parent's client area.
        RECT bounds{};
        GetWindowRect(child, &bounds);
        MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&bounds), 2);
        return bounds;
    }

    // Declared before form, so that it is destroyed after it. The mode in force is the second of
    // the three, which is why the list is expected to open on index 1.
    ScopedMemoryDisplay display{{{640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}}, {800, 600, 32, 60}};
    std::unique_ptr<TForm1> form;
    HWND window = nullptr;
    HWND label = nullptr;
    HWND list = nullptr;
    HWND button = nullptr;
};

// Moved to a monitor of another scale, the window is laid out again for its
// DPI where the system suggests, and its controls keep their layout bounds.
TEST_F(MainWindow, IsLaidOutAgainForTheDpiOfAMonitorOfAnotherScale)
{
    // clang-format off
    const struct {
        const char* what;
        int dpi;
        // The layout's 290 by 82 at 96 DPI, scaled: 290 * 144 / 96 = 435 and 82 * 144 / 96 = 123.
        // The last row goes back down from 192, so sizes must shrink as well as grow.
        SIZE client;
    } cases[] = {
        {"150 %",         144, {435, 123}},
        {"200 %",         192, {580, 164}},
        {"back to 100 %",  96, {290, 82}},
    };
    // clang-format on
    // The system suggests the frame of the client area at the new DPI: this
    // test's process has the frame of 96 DPI at every DPI.
    RECT frame{};
    RECT client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are its width and height. The
    // difference is what the borders and caption add.
    const SIZE edges{(frame.right - frame.left) - client.right, (frame.bottom - frame.top) - client.bottom};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // WM_DPICHANGED carries the outer rectangle, so the edges are added to the wanted client
        // size. Without them the client area would come out too small by the frame.
        RECT suggested{40, 30, 40 + c.client.cx + edges.cx, 30 + c.client.cy + edges.cy};
        // SendMessageA returns after the window procedure has handled the message, so the new
        // layout can be read at once. The DPI goes in both words of wParam, one for each axis.
        SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));

        GetClientRect(window, &client);
        EXPECT_EQ(client.right, c.client.cx);
        EXPECT_EQ(client.bottom, c.client.cy);
        GetWindowRect(window, &frame);
        EXPECT_EQ(frame.left, 40) << "where the system suggests";
        EXPECT_EQ(frame.top, 30);
        const RECT listBounds = boundsOf(list);
        EXPECT_EQ(listBounds.left, MulDiv(88, c.dpi, 96));
        // MulDiv rounds to the nearest whole number: 177 at 144 DPI is 265.5 and becomes 266.
        // Plain integer division would give 265.
        EXPECT_EQ(listBounds.right - listBounds.left, MulDiv(177, c.dpi, 96));
        EXPECT_EQ(listBounds.bottom - listBounds.top, MulDiv(21, c.dpi, 96)) << "the closed list's height";
        const RECT buttonBounds = boundsOf(button);
        EXPECT_EQ(buttonBounds.top, MulDiv(40, c.dpi, 96));
        EXPECT_EQ(buttonBounds.bottom - buttonBounds.top, MulDiv(33, c.dpi, 96));
        // The properties stay in 96 DPI units whatever the monitor: at 192 DPI the native list
        // starts at 176 while Left() still says 88.
        EXPECT_EQ(form->ComboBox1->Left(), 88) << "in the layout's pixels";
        EXPECT_EQ(form->ComboBox1->Width(), 177);
        EXPECT_EQ(form->Button1->Top(), 40);
    }
}

TEST_F(MainWindow, HasItsCaptionASingleBorderWithSystemMenuAndMinimiseBoxOnlyAndItsClientSize)
{
    EXPECT_EQ(TextOf(window), "Change Resolution");
    const DWORD style = StyleOf(window);
    // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared. A test for
    // non-zero would also pass for a window with a border and no caption.
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "not resizable";
    EXPECT_FALSE(style & WS_POPUP);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, TForm1::Layout.Form.ClientWidth);
    EXPECT_EQ(client.bottom, TForm1::Layout.Form.ClientHeight);
}

TEST_F(MainWindow, IsCentredOnThePrimaryScreenOnItsFirstShowingOnly)
{
    form->Show();

    RECT frame{};
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The frame is centred, not the client area, and a frame larger than the screen is held at 0
    // so that its caption stays in reach. A frame 300 wide on a screen 1920 wide starts at 810.
    EXPECT_EQ(frame.left, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2));
    EXPECT_EQ(frame.top, std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2));

    // The flags make user32 ignore the zero size and the null window to insert after, so this is a
    // move alone. Hiding and showing again must then leave the window at 10, 20.
    SetWindowPos(window, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window, SW_HIDE);
    form->Show();
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 10);
    EXPECT_EQ(frame.top, 20);
}

TEST_F(MainWindow, MakesTheLabelARightAlignedStaticTheListAnUnsortedDropDownListAndTheButtonAPushButton)
{
    EXPECT_EQ(TextOf(label), "Resolution");
    // The low bits of a static's style are a number, not separate flags, so they are masked out
    // and compared whole. The same holds for the list's and the button's types below;
    // BS_PUSHBUTTON is 0, which no bit test could find.
    EXPECT_EQ(StyleOf(label) & SS_TYPEMASK, static_cast<DWORD>(SS_RIGHT));
    EXPECT_EQ(StyleOf(list) & 3u, static_cast<DWORD>(CBS_DROPDOWNLIST));
    EXPECT_FALSE(StyleOf(list) & CBS_SORT);
    EXPECT_EQ(form->ComboBox1->ItemHeight(), 13);
    EXPECT_EQ(TextOf(button), "Change");
    EXPECT_EQ(StyleOf(button) & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON)) << "not the default button";
    EXPECT_EQ(GetWindow(list, GW_HWNDPREV), label) << "a screen reader names the list by the text just before it";
}

TEST_F(MainWindow, PlacesEveryControlInPixelsAsTheLayoutHasThem)
{
    const std::pair<std::string, HWND> windows[] = {{"Label1", label}, {"ComboBox1", list}, {"Button1", button}};
    // A control added to the layout fails here until it has a window in the table above.
    ASSERT_EQ(TForm1::Layout.Controls.size(), std::size(windows));
    for (const ControlProperties& row : TForm1::Layout.Controls) {
        SCOPED_TRACE(row.Name);
        const auto named = std::find_if(std::begin(windows), std::end(windows),
                                        [&row](const auto& entry) { return entry.first == row.Name; });
        ASSERT_NE(named, std::end(windows));
        const RECT bounds = boundsOf(named->second);
        EXPECT_EQ(bounds.left, row.Left);
        EXPECT_EQ(bounds.top, row.Top);
        EXPECT_EQ(bounds.right - bounds.left, row.Width);
        // The closed list is as tall as its font makes it.
        if (row.Class != ControlClass::TComboBox) {
            EXPECT_EQ(bounds.bottom - bounds.top, row.Height);
        }
    }
}

TEST_F(MainWindow, DrawsEveryControlWithTheLayoutsFontAndTheLabelOnTheButtonFace)
{
    for (HWND control : {label, list, button}) {
        LOGFONTA font{};
        const auto handle = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
        // WM_GETFONT answers null for a control that was never given a font and draws with the
        // system font.
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(GetObjectA(handle, sizeof font, &font), 0);
        EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
        // A negative height asks for the height of the characters, here 11 pixels; a positive one
        // would count the cell with its internal leading.
        EXPECT_EQ(font.lfHeight, -11);
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(font.lfWeight, FW_NORMAL);
    }
    const HDC context = GetDC(label);
    // A static asks its parent for its background with this message, and the test asks in its
    // place. System colour brushes are shared, so comparing handles is enough and the brush must
    // not be deleted.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageA(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                                                    reinterpret_cast<LPARAM>(label))),
              GetSysColorBrush(COLOR_BTNFACE));
    ReleaseDC(label, context);
}

TEST_F(MainWindow, OpensWithTheListFocusedAndTabMovesBetweenListAndButton)
{
    form->Show();

    EXPECT_EQ(GetFocus(), list);
    EXPECT_TRUE(form->ComboBox1->Focused());
    EXPECT_FALSE(form->Button1->Focused());
    EXPECT_FALSE(StyleOf(label) & WS_TABSTOP);
    // FALSE asks for the next stop rather than the previous one. The search wraps round, so from
    // the button it passes the label, which has no WS_TABSTOP, and comes back to the list.
    EXPECT_EQ(GetNextDlgTabItem(window, list, FALSE), button);
    EXPECT_EQ(GetNextDlgTabItem(window, button, FALSE), list);
}

TEST_F(MainWindow, ListsTheModesAndSelectsTheModeInForce)
{
    ASSERT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 3);
    char line[64] = {};
    SendMessageA(list, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "1024x768, 32 Bits, 60 Hz");
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 1);
}

// A form with one list, for the list's own rules.
class ListLines : public testing::Test {
protected:
    // First of the members, because list and native are looked up in it as they are initialised,
    // in the order of declaration.
    TForm form{nullptr,
               {.Form = TestFormProperties("ListForm", 200, 40),
                .Controls = {{.Class = ControlClass::TComboBox,
                              .Name = "ComboBox1",
                              .Left = 8,
                              .Top = 8,
                              .Width = 177,
                              .Height = 21,
                              .Style = TComboBoxStyle::csDropDownList,
                              .TabOrder = 0}}}};
    TComboBox* list = form.find<TComboBox>("ComboBox1");
    HWND native = ChildOfClass(FormWindowNamed("ListForm"), "ComboBox");
};

TEST_F(ListLines, KeepTheirOrderAndTheirExactBytes)
{
    // Out of alphabetical order, with a duplicate, an empty line and bytes above 0x7F, so that
    // sorting, merging or a change of encoding on the way through the control would show.
    const std::vector<AnsiString> added{"b", "a", "Gr\xFC\xDF", "\x80\x81\x8D\x8F\x90\x9D\xFF", "b", ""};
    for (const AnsiString& line : added)
        list->Items->Add(line);

    ASSERT_EQ(list->Items->Count(), static_cast<int>(added.size()));
    for (std::size_t i = 0; i < added.size(); ++i)
        EXPECT_EQ(list->Items->Strings(static_cast<int>(i)), added[i]) << "line " << i;
    char first[8] = {};
    SendMessageA(native, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(first, "b") << "the control does not sort";
    // Six lines have indexes 0 to 5. An index outside them gives an empty string and raises
    // nothing, so it reads the same as the empty line at index 5.
    for (const int index : {-1, 6, 1000})
        EXPECT_EQ(list->Items->Strings(index), "") << "index " << index;
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(ListLines, RefusedByTheControlRaiseOutOfResources)
{
    const ScopedLineLimit limit(1);
    list->Items->Add("one");

    try {
        list->Items->Add("two");
        // FAIL returns from the test, so the count below is checked only after the exception was
        // caught.
        FAIL() << "the line was taken";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), "Unable to insert a line");
    }
    EXPECT_EQ(list->Items->Count(), 1);
}

TEST_F(ListLines, TakeTheItemHeightThatIsSetAndIgnoreOneThatIsNotPositive)
{
    list->SetItemHeight(20);
    list->SetItemHeight(0);
    list->SetItemHeight(-5);

    EXPECT_EQ(list->ItemHeight(), 20);
    EXPECT_EQ(list->DropDownCount(), 8);
}

TEST_F(ListLines, KeepTheirLinesAndSelectionWhenTheStyleChanges)
{
    list->Items->Add("x");
    list->Items->Add("y");
    list->SetItemIndex(1);

    // user32 fixes a combo box's type when its window is created. The checks therefore go through
    // TComboBox and not through native, which a rebuilt control would leave stale.
    forms::SetComboBoxStyle(*list, TComboBoxStyle::csDropDown);

    EXPECT_EQ(list->Style(), TComboBoxStyle::csDropDown);
    EXPECT_EQ(list->Items->Count(), 2);
    EXPECT_EQ(list->Items->Strings(1), "y");
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(list->Left(), 8);
    EXPECT_EQ(list->Width(), 177);
}

} // namespace
