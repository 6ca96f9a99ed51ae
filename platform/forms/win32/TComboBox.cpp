#include "platform/forms/TComboBox.h"
#include "platform/forms/ComboBoxTestHooks.h"

#include "platform/forms/TForm.h"

#include "platform/forms/win32/ComboBoxStrings.h"
#include "platform/forms/win32/ControlNative.h"
#include "platform/forms/win32/Dpi.h"

#include <commctrl.h>

using forms::win32::ComboBoxStrings;
using forms::win32::CreateChildWindow;

namespace {

// The framework's default drop-down count, and the height of a line of the
// opened list until an item height is set.
constexpr int kDefaultDropDownCount = 8;
constexpr int kDefaultItemHeight = 13;

// Unsorted, whichever the style; a list that scrolls once it holds more
// lines than it shows.
DWORD comboBoxStyle(TComboBoxStyle style)
{
    const DWORD kind = style == TComboBoxStyle::csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL;
    return kind | WS_VSCROLL;
}

HWND newComboBox(TForm* form, TComboBoxStyle style)
{
    return CreateChildWindow(form, "COMBOBOX", comboBoxStyle(style));
}

ComboBoxStrings& linesOf(TStrings* items)
{
    return static_cast<ComboBoxStrings&>(*items);
}

// The opened list shows count lines of lineHeight pixels, and its border.
void setListHeight(TControl::Native& native, int count, int lineHeight)
{
    native.listHeight = count * lineHeight + 2;
    // With common controls 6 the list takes its height from the number of
    // lines to show; older controls from the window's height.
    SendMessageA(native.handle, CB_SETMINVISIBLE, static_cast<WPARAM>(count), 0);
}

} // namespace

TComboBox::TComboBox(TForm* form, TComboBoxStyle style)
    : TControl(form, std::make_unique<Native>(newComboBox(form, style)))
    , Items(new ComboBoxStrings(native()))
{
    setListHeight(native(), kDefaultDropDownCount, kDefaultItemHeight);
}

TComboBox::~TComboBox()
{
    delete Items;
}

int TComboBox::ItemIndex() const
{
    return static_cast<int>(SendMessageA(native().handle, CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index)
{
    // An index that is no line selects nothing, as the framework's list does.
    const int wanted = index >= 0 && index < Items->Count() ? index : -1;
    if (wanted != ItemIndex())
        SendMessageA(native().handle, CB_SETCURSEL, static_cast<WPARAM>(wanted), 0);
}

TComboBoxStyle TComboBox::Style() const
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(native().handle, GWL_STYLE));
    return (style & 3u) == CBS_DROPDOWNLIST ? TComboBoxStyle::csDropDownList : TComboBoxStyle::csDropDown;
}

int TComboBox::DropDownCount() const
{
    return kDefaultDropDownCount;
}

int TComboBox::ItemHeight() const
{
    return native().itemHeight;
}

void TComboBox::SetItemHeight(int height)
{
    if (height <= 0)
        return;
    SendMessageA(native().handle, CB_SETITEMHEIGHT, 0,
                 forms::win32::ToDevicePixels(height, forms::win32::ControlDpi(native().handle)));
    native().itemHeight = height;
    setListHeight(native(), kDefaultDropDownCount, height);
}

void forms::SetComboBoxStyle(TComboBox& combo, TComboBoxStyle style)
{
    if (style == combo.Style())
        return;
    // A combo box takes its style when its window is made: the control gets
    // a new window, in the old one's place, with the same lines and selection.
    TControl::Native& box = combo.native();
    const HWND old = box.handle;
    const auto tabStop = static_cast<DWORD>(GetWindowLongPtrA(old, GWL_STYLE)) & WS_TABSTOP;
    const int selected = combo.ItemIndex();
    auto* form = dynamic_cast<TForm*>(combo.Owner());
    const HWND replacement = CreateChildWindow(form, "COMBOBOX", comboBoxStyle(style) | tabStop);
    SetWindowPos(replacement, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    box.replaceWindow(replacement);
    forms::win32::PlaceAtWindowDpi(box);
    linesOf(combo.Items).refill();
    SendMessageA(replacement, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SendMessageA(replacement, CB_SETMINVISIBLE, static_cast<WPARAM>(kDefaultDropDownCount), 0);
}

void forms::SetComboBoxLineLimit(int lines)
{
    ComboBoxStrings::lineLimit = lines;
}
