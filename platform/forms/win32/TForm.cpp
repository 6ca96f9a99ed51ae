#include "platform/forms/TForm.h"

#include "platform/forms/ControlFactory.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TLabel.h"
#include "platform/forms/win32/ControlNative.h"
#include "platform/forms/win32/Dpi.h"
#include "platform/forms/win32/FormWindow.h"

#include <algorithm>
#include <utility>
#include <vector>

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

// Puts a control's window where its row places it. A control that has a tab
// order is a tab stop of the dialog manager's keyboard navigation.
void placeControl(TForm& form, TControl& control, const ControlProperties& row)
{
    const HWND window = control.native().handle;
    auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
    style = row.TabOrder >= 0 ? style | WS_TABSTOP : style & ~static_cast<DWORD>(WS_TABSTOP);
    SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(style));
    // A label that sizes itself grows to its caption from where it stands.
    if (row.Class == ControlClass::TLabel && row.AutoSize) {
        const SIZE size = textSize(form.window().font(), row.Caption);
        const int dpi = form.window().dpi();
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
void applyTabOrder(TForm::Window& window, std::vector<std::pair<int, HWND>> stops)
{
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < stops.size(); ++i)
        SetWindowPos(stops[i].second, stops[i - 1].second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!stops.empty())
        window.setFocusedControl(stops.front().second);
}

} // namespace

TForm::TForm(TComponent* owner, const FormLayout& layout)
    : TComponent(owner)
    , window_(std::make_unique<Window>(*this, layout.Form))
{
    SetName(layout.Form.Name);
    std::vector<std::pair<int, HWND>> tabStops;
    for (const ControlProperties& row : layout.Controls) {
        TControl& control = forms::CreateControl(*this, row);
        placeControl(*this, control, row);
        if (row.TabOrder >= 0)
            tabStops.emplace_back(row.TabOrder, control.native().handle);
    }
    applyTabOrder(*window_, std::move(tabStops));
    // A label may name a control that comes after it in the layout.
    for (const ControlProperties& row : layout.Controls)
        if (row.Class == ControlClass::TLabel && row.FocusControl != nullptr)
            find<TLabel>(row.Name)->SetFocusControl(find<TControl>(row.FocusControl));
}

TForm::~TForm()
{
    if (auto* application = dynamic_cast<TApplication*>(Owner()))
        application->formDestroyed(this);
    // The controls' windows are children of the form's, so the controls go first.
    DestroyComponents();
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
