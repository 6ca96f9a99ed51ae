#include "platform/forms/win32/FormWindow.h"

#include "platform/forms/Exception.h"
#include "platform/forms/win32/ApplicationIcon.h"
#include "platform/forms/win32/ControlNative.h"
#include "platform/forms/win32/Dpi.h"
#include "platform/forms/win32/EventBoundary.h"
#include "platform/forms/win32/FormFont.h"
#include "platform/forms/win32/SystemColour.h"

#include <algorithm>
#include <string>

using forms::win32::ColourOf;
using forms::win32::CreateFormFont;
using forms::win32::IsSystemColour;
using forms::win32::RunInWindowProcedure;

namespace {

// The frame, title bar and boxes that the border style and icons ask for. As
// in the framework, the minimise and maximise boxes come with the system
// menu, and a dialog border has neither.
DWORD styleFor(TBorderStyle border, TBorderIcons icons)
{
    DWORD style = WS_CLIPCHILDREN;
    switch (border) {
    case TBorderStyle::bsNone: return style | WS_POPUP;
    case TBorderStyle::bsSingle: style |= WS_OVERLAPPED | WS_CAPTION; break;
    case TBorderStyle::bsSizeable: style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME; break;
    case TBorderStyle::bsDialog: style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME; break;
    }
    if (icons & biSystemMenu) {
        style |= WS_SYSMENU;
        if (border != TBorderStyle::bsDialog) {
            if (icons & biMinimize)
                style |= WS_MINIMIZEBOX;
            if (icons & biMaximize)
                style |= WS_MAXIMIZEBOX;
        }
    }
    return style;
}

DWORD extendedStyleFor(TBorderStyle border)
{
    return border == TBorderStyle::bsDialog ? WS_EX_DLGMODALFRAME : 0;
}

// Every form's window is of a class named after the form, as "TForm1" for
// Form1, registered on its first use.
std::string registeredClassFor(const char* formName, WNDPROC procedure)
{
    std::string name = std::string("T") + (formName != nullptr ? formName : "Form");
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA known{};
    known.cbSize = sizeof known;
    if (GetClassInfoExA(instance, name.c_str(), &known))
        return name;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = forms::win32::LoadApplicationIcon(GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = forms::win32::LoadApplicationIcon(GetSystemMetrics(SM_CXSMICON));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // The background is painted on WM_ERASEBKGND, in the form's own colour.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = name.c_str();
    if (!RegisterClassExA(&windowClass))
        throw EOutOfResources("Error creating window class");
    return name;
}

} // namespace

TForm::Window::Window(TForm& form, const FormProperties& properties)
    : form_(form)
    , fontDescription_(properties.Font)
    , clientWidth_(properties.ClientWidth)
    , clientHeight_(properties.ClientHeight)
    , style_(styleFor(properties.BorderStyle, properties.BorderIcons))
    , extendedStyle_(extendedStyleFor(properties.BorderStyle))
    , position_(properties.Position)
{
    const std::string windowClass = registeredClassFor(properties.Name, windowProcedure);
    // Sizes are the layout's pixels, made the window's at its DPI (Dpi.h),
    // whatever the form's Scaled says: the window is made at the layout's
    // size, then sized for the DPI of the monitor it was made on.
    const SIZE frame = forms::win32::FrameSizeFor(clientWidth_, clientHeight_, style_, extendedStyle_, dpi_);

    if (IsSystemColour(properties.Color))
        backgroundIndex_ = static_cast<int>(properties.Color & 0xFFu);
    else
        background_ = CreateSolidBrush(ColourOf(properties.Color));
    backgroundColour_ = ColourOf(properties.Color);
    textColour_ = ColourOf(properties.Font.Color);

    handle_ = CreateWindowExA(extendedStyle_, windowClass.c_str(), properties.Caption, style_, properties.Left,
                              properties.Top, frame.cx, frame.cy, nullptr, nullptr, GetModuleHandleA(nullptr), this);
    if (handle_ == nullptr) {
        releaseGdiObjects();
        throw EOutOfResources("Error creating window");
    }
    applyDpi(forms::win32::WindowDpi(handle_), nullptr);
}

void TForm::Window::applyDpi(int dpi, const RECT* frame)
{
    const bool resize = dpi != dpi_ || frame != nullptr;
    dpi_ = dpi;
    const HFONT previous = font_;
    font_ = CreateFormFont(fontDescription_, dpi_);
    for (HWND child = GetWindow(handle_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        if (TControl::Native* control = forms::win32::NativeOf(child))
            forms::win32::PlaceAtWindowDpi(*control);
    }
    if (previous != nullptr)
        DeleteObject(previous);
    if (!resize)
        return;
    if (frame != nullptr) {
        // The system's suggestion is the frame of the same client area at the
        // new DPI.
        SetWindowPos(handle_, nullptr, frame->left, frame->top, frame->right - frame->left, frame->bottom - frame->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        const SIZE size =
            forms::win32::FrameSizeFor(forms::win32::ToDevicePixels(clientWidth_, dpi_),
                                       forms::win32::ToDevicePixels(clientHeight_, dpi_), style_, extendedStyle_, dpi_);
        SetWindowPos(handle_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(handle_, nullptr, TRUE);
}

TForm::Window::~Window()
{
    if (IsWindow(handle_))
        DestroyWindow(handle_);
    releaseGdiObjects();
}

void TForm::Window::releaseGdiObjects()
{
    if (font_ != nullptr)
        DeleteObject(font_);
    if (background_ != nullptr)
        DeleteObject(background_);
    font_ = nullptr;
    background_ = nullptr;
}

HBRUSH TForm::Window::backgroundBrush() const
{
    return background_ != nullptr ? background_ : GetSysColorBrush(backgroundIndex_);
}

void TForm::Window::showAsPlaced()
{
    if (!shownBefore_ && position_ == TPosition::poScreenCenter)
        centreOnPrimaryScreen();
    shownBefore_ = true;
    ShowWindow(handle_, SW_SHOWNORMAL);
    SetForegroundWindow(handle_);
    UpdateWindow(handle_);
}

void TForm::Window::centreOnPrimaryScreen()
{
    RECT frame{};
    GetWindowRect(handle_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The primary screen's top left corner is the origin. Integer division
    // rounds toward zero; a window larger than the screen keeps to its top
    // left corner.
    const int left = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const int top = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND TForm::Window::focusedControl() const
{
    // While the window is active the focus is where user32 has it, perhaps
    // in a part of a control (the edit box of a combo box); otherwise where
    // the window will put it when it is next activated.
    HWND focus = GetFocus();
    while (focus != nullptr && GetParent(focus) != handle_)
        focus = GetParent(focus);
    return focus != nullptr ? focus : focus_;
}

bool TForm::Window::isFormWindow(HWND window)
{
    return window != nullptr &&
           reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == &TForm::Window::windowProcedure;
}

LRESULT CALLBACK TForm::Window::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* created = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        created->handle_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    LRESULT result = 0;
    bool handled = false;
    RunInWindowProcedure(&self->form_, [&] { handled = self->handle(message, wParam, lParam, result); });
    return handled ? result : DefWindowProcA(window, message, wParam, lParam);
}

bool TForm::Window::handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(handle_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, backgroundBrush());
        result = 1;
        return true;
    }
    case WM_CTLCOLORSTATIC: {
        // Labels in the form's colour, with the font's colour.
        const auto context = reinterpret_cast<HDC>(wParam);
        SetTextColor(context, textColour_);
        SetBkColor(context, backgroundColour_);
        result = reinterpret_cast<LRESULT>(backgroundBrush());
        return true;
    }
    case WM_COMMAND:
        if (TControl::Native* control = forms::win32::NativeOf(reinterpret_cast<HWND>(lParam));
            control != nullptr && control->onCommand)
            control->onCommand(HIWORD(wParam));
        return true;
    case WM_ACTIVATE:
        // As a dialog does: the focus leaves with the window and comes back
        // to the same control.
        if (LOWORD(wParam) == WA_INACTIVE) {
            focus_ = focusedControl();
            return false;
        }
        if (focus_ != nullptr && IsWindow(focus_)) {
            SetFocus(focus_);
            return true;
        }
        return false;
    case WM_SETFOCUS:
        if (focus_ != nullptr && IsWindow(focus_))
            SetFocus(focus_);
        return true;
    case WM_DPICHANGED:
        // Moved to a monitor of another scale, or the scale changed: the
        // window goes where the system suggests, at the new DPI's size.
        applyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return true;
    case WM_CLOSE:
        // Closing hides the window; it goes with its form.
        ShowWindow(handle_, SW_HIDE);
        if (onClosed)
            onClosed();
        return true;
    default: return false;
    }
}
