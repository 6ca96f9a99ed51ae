#pragma once
// The native side of a control; only the Win32 forms layer's own .cpp files
// include this header.

#include "platform/forms/win32/Win32.h"

#include "platform/forms/TControl.h"

#include <functional>

// The control's child window. The form's window procedure hands it the
// notifications that the control sends its parent (WM_COMMAND), and finds it
// from the window through GWLP_USERDATA.
struct TControl::Native {
    explicit Native(HWND handle);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    // Replaces the child window by another, as a control must whose style can
    // only be given when its window is made.
    void replaceWindow(HWND replacement);

    HWND handle;
    // Where the control was placed, in the layout's pixels: where it goes
    // again when the window's DPI changes.
    RECT layoutBounds{};
    // A combo box's: how much taller than the closed box its window is, for
    // the list it opens, in the layout's pixels; 0 for any other control.
    int listHeight = 0;
    // A combo box's: the height of each line of its list as set; 0 until set.
    int itemHeight = 0;
    // Called with the notification code of each WM_COMMAND from the control.
    std::function<void(WORD code)> onCommand;
};

namespace forms::win32 {

// A child window of the given class, style and text in form's client area,
// with the next free control id.
HWND CreateChildWindow(TForm* form, const char* windowClass, DWORD style, const char* text = "");

// The control's window text.
AnsiString WindowText(HWND window);

// The Native of a control's child window; null for any other window.
TControl::Native* NativeOf(HWND window);

// The DPI a control's window is laid out at: its form's.
int ControlDpi(HWND window);

// Moves the control's window to its layout bounds at its form's DPI, and
// sizes the lines of a combo box's list for it.
void PlaceAtWindowDpi(TControl::Native& native);

} // namespace forms::win32
