#include "platform/forms/TForm.h"

#include "platform/forms/TControl.h"
#include "platform/forms/win32/ControlNative.h"
#include "platform/forms/win32/Dpi.h"
#include "platform/forms/win32/FormWindow.h"

namespace {

// The size of text in font, for a label that sizes itself to its caption,
// in the window's pixels.
SIZE textSize(HFONT font, const AnsiString& text)
{
    RECT bounds{};
    const HDC context = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(context, font);
    DrawTextA(context, text.c_str(), -1, &bounds, DT_CALCRECT | DT_EXPANDTABS | DT_NOCLIP);
    SelectObject(context, previous);
    ReleaseDC(nullptr, context);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

} // namespace

TForm::TForm(TComponent* owner, const FormLayout& layout)
    : TComponent(owner)
    , window_(new Window(*this, layout.Form))
{
    createControls(layout);
}

void TForm::WindowDelete::operator()(Window* window) const
{
    delete window;
}

// A control that has a tab order is a tab stop of the dialog manager's
// keyboard navigation.
void TForm::placeControl(TControl& control, const ControlProperties& row)
{
    const HWND handle = control.native().handle;
    auto style = static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_STYLE));
    style = row.TabOrder >= 0 ? style | WS_TABSTOP : style & ~static_cast<DWORD>(WS_TABSTOP);
    SetWindowLongPtrA(handle, GWL_STYLE, static_cast<LONG_PTR>(style));
    // A label that sizes itself grows to its caption from where it stands.
    if (row.Class == ControlClass::TLabel && row.AutoSize) {
        const SIZE size = textSize(window().font(), row.Caption);
        const int dpi = window().dpi();
        control.SetBounds(row.Left, row.Top, forms::win32::ToLayoutPixels(size.cx, dpi),
                          forms::win32::ToLayoutPixels(size.cy, dpi));
    } else {
        control.SetBounds(row.Left, row.Top, row.Width, row.Height);
    }
}

// The dialog manager moves the focus through the tab stops in the order of
// the child windows: the stops are put in their tab order, and the first has
// the focus when the window is first activated, since a layout names no
// active control.
void TForm::applyTabOrder(const std::vector<TControl*>& stops)
{
    for (std::size_t i = 1; i < stops.size(); ++i)
        SetWindowPos(stops[i]->native().handle, stops[i - 1]->native().handle, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!stops.empty())
        window_->setFocusedControl(stops.front()->native().handle);
}

AnsiString TForm::Caption() const
{
    return forms::win32::WindowText(window_->handle());
}

void TForm::Show()
{
    window_->showAsPlaced();
}

void TForm::Close()
{
    SendMessageA(window_->handle(), WM_CLOSE, 0, 0);
}

bool TForm::Visible() const
{
    return IsWindowVisible(window_->handle()) != FALSE;
}
