#include "platform/forms/TLabel.h"

#include "platform/forms/win32/ControlNative.h"

using forms::win32::CreateChildWindow;

namespace {

constexpr DWORD kAlignmentBits = SS_TYPEMASK;

DWORD alignmentStyle(TAlignment alignment)
{
    switch (alignment) {
    case TAlignment::taRightJustify: return SS_RIGHT;
    case TAlignment::taCenter: return SS_CENTER;
    case TAlignment::taLeftJustify: break;
    }
    return SS_LEFT;
}

} // namespace

TLabel::TLabel(TForm* form)
    : TControl(form, std::make_unique<Native>(CreateChildWindow(form, "STATIC", SS_LEFT)))
{
}

AnsiString TLabel::Caption() const
{
    return forms::win32::WindowText(native().handle);
}

void TLabel::SetCaption(const AnsiString& caption)
{
    SetWindowTextA(native().handle, caption.c_str());
}

TAlignment TLabel::Alignment() const
{
    switch (static_cast<DWORD>(GetWindowLongPtrA(native().handle, GWL_STYLE)) & kAlignmentBits) {
    case SS_RIGHT: return TAlignment::taRightJustify;
    case SS_CENTER: return TAlignment::taCenter;
    default: return TAlignment::taLeftJustify;
    }
}

void TLabel::SetAlignment(TAlignment alignment)
{
    const HWND window = native().handle;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
    SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>((style & ~kAlignmentBits) | alignmentStyle(alignment)));
    InvalidateRect(window, nullptr, TRUE);
}

// Screen readers name a control by the static text just before it in the
// window order, as the dialog manager finds a label's control: the label goes
// there. Labels take no focus, so the order of the tab stops stays as it was.
void TLabel::SetFocusControl(TControl* control)
{
    if (control == nullptr)
        return;
    const HWND label = native().handle;
    const HWND before = GetWindow(control->native().handle, GW_HWNDPREV);
    if (before == label)
        return;
    SetWindowPos(label, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
