#include "platform/forms/TControl.h"

#include "platform/forms/Exception.h"
#include "platform/forms/TForm.h"
#include "platform/forms/win32/ControlNative.h"
#include "platform/forms/win32/Dpi.h"
#include "platform/forms/win32/FormWindow.h"

#include <string>

TControl::Native::Native(HWND window)
    : handle(window)
{
    SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TControl::Native::~Native()
{
    // When a form's construction fails its window may go first, and take
    // its child windows with it.
    if (IsWindow(handle))
        DestroyWindow(handle);
}

void TControl::Native::replaceWindow(HWND replacement)
{
    if (IsWindow(handle))
        DestroyWindow(handle);
    handle = replacement;
    SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

namespace forms::win32 {

HWND CreateChildWindow(TForm* form, const char* windowClass, DWORD style, const char* text)
{
    if (form == nullptr)
        throw Exception("A control needs a form to be placed on");
    TForm::Window& window = form->window();
    const HWND child =
        CreateWindowExA(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window.handle(),
                        reinterpret_cast<HMENU>(INT_PTR{window.nextControlId()}), GetModuleHandleA(nullptr), nullptr);
    if (child == nullptr)
        throw EOutOfResources("Error creating window");
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(window.font()), FALSE);
    return child;
}

AnsiString WindowText(HWND window)
{
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

TControl::Native* NativeOf(HWND window)
{
    if (window == nullptr || !TForm::Window::isFormWindow(GetParent(window)))
        return nullptr;
    return reinterpret_cast<TControl::Native*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

int ControlDpi(HWND window)
{
    const HWND parent = GetParent(window);
    if (!TForm::Window::isFormWindow(parent))
        return WindowDpi(window);
    const auto* form = reinterpret_cast<const TForm::Window*>(GetWindowLongPtrA(parent, GWLP_USERDATA));
    return form != nullptr ? form->dpi() : WindowDpi(window);
}

void PlaceAtWindowDpi(TControl::Native& native)
{
    const int dpi = ControlDpi(native.handle);
    const RECT& bounds = native.layoutBounds;
    // A combo box's window is as tall as it is with its list open.
    MoveWindow(native.handle, ToDevicePixels(bounds.left, dpi), ToDevicePixels(bounds.top, dpi),
               ToDevicePixels(bounds.right - bounds.left, dpi),
               ToDevicePixels(bounds.bottom - bounds.top + native.listHeight, dpi), TRUE);
    if (native.listHeight == 0)
        return;
    // A combo box: its closed box is as tall as the font makes it, which
    // does not grow in proportion with the DPI; its selection field is made
    // as tall as it takes for the box to be the layout's height at this DPI.
    // The system takes the field's height as a starting point and adds its
    // own edges, which it reports with it: the box follows what is set, one
    // pixel for one, so the height set is corrected by what the box missed.
    const int wanted = ToDevicePixels(bounds.bottom - bounds.top, dpi);
    auto field = static_cast<int>(SendMessageA(native.handle, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int tries = 0; tries < 3; ++tries) {
        RECT box{};
        GetWindowRect(native.handle, &box);
        if (box.bottom - box.top == wanted)
            break;
        field += wanted - (box.bottom - box.top);
        SendMessageA(native.handle, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
    if (native.itemHeight > 0)
        SendMessageA(native.handle, CB_SETITEMHEIGHT, 0, ToDevicePixels(native.itemHeight, dpi));
}

} // namespace forms::win32

TControl::TControl(TForm* form, std::unique_ptr<Native> native)
    : TComponent(form)
    , native_(std::move(native))
{
}

TControl::~TControl() = default;

namespace {

// The control's window in its parent's client coordinates, in the layout's
// pixels.
RECT boundsOf(HWND window)
{
    RECT bounds{};
    GetWindowRect(window, &bounds);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&bounds), 2);
    const int dpi = forms::win32::ControlDpi(window);
    for (LONG* value : {&bounds.left, &bounds.top, &bounds.right, &bounds.bottom})
        *value = forms::win32::ToLayoutPixels(*value, dpi);
    return bounds;
}

} // namespace

int TControl::Left() const
{
    return boundsOf(native_->handle).left;
}

int TControl::Top() const
{
    return boundsOf(native_->handle).top;
}

int TControl::Width() const
{
    const RECT bounds = boundsOf(native_->handle);
    return bounds.right - bounds.left;
}

int TControl::Height() const
{
    const RECT bounds = boundsOf(native_->handle);
    return bounds.bottom - bounds.top;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    native_->layoutBounds = {left, top, left + width, top + height};
    forms::win32::PlaceAtWindowDpi(*native_);
}

bool TControl::Focused() const
{
    const HWND parent = GetParent(native_->handle);
    if (!TForm::Window::isFormWindow(parent))
        return false;
    const auto* window = reinterpret_cast<const TForm::Window*>(GetWindowLongPtrA(parent, GWLP_USERDATA));
    return window != nullptr && window->focusedControl() == native_->handle;
}
