// The yardstick for the program's start-up on Windows: a bare Win32 window
// holding the same three controls in the same places and the same font, its
// list filled straight from user32's EnumDisplaySettingsA, without the forms
// layer in between. It opens centred and ends when its window is closed.
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <commctrl.h>

#include <cstdio>

namespace {

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        // Queues the WM_QUIT that makes GetMessageA return 0 and so ends the loop in main.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND child(HWND parent, const char* windowClass, const char* text, DWORD style, int x, int y, int width, int height,
           HFONT font)
{
    const HWND control = CreateWindowExA(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                         parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    // A new control draws in the system font until told otherwise; FALSE skips an immediate
    // redraw, as the parent is not shown yet.
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void fillList(HWND list)
{
    DEVMODEA current{};
    current.dmSize = sizeof current;
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current);
    DEVMODEA mode{};
    // The size has to be set before each call, since it tells the service which version of the
    // structure it is filling.
    mode.dmSize = sizeof mode;
    // Modes are numbered from 0 without gaps, so the first failing call marks the end of the list.
    for (DWORD number = 0; EnumDisplaySettingsA(nullptr, number, &mode); ++number) {
        char label[64];
        std::snprintf(label, sizeof label, "%ldx%ld, %ld Bits, %ld Hz", static_cast<long>(mode.dmPelsWidth),
                      static_cast<long>(mode.dmPelsHeight), static_cast<long>(mode.dmBitsPerPel),
                      static_cast<long>(mode.dmDisplayFrequency));
        // The returned index is what CB_SETCURSEL needs to select this very line.
        const LRESULT line = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
        // All four values must agree, as modes often differ in frequency alone; if several lines
        // match, the last one stays selected.
        if (mode.dmPelsWidth == current.dmPelsWidth && mode.dmPelsHeight == current.dmPelsHeight &&
            mode.dmBitsPerPel == current.dmBitsPerPel && mode.dmDisplayFrequency == current.dmDisplayFrequency)
            SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(line), 0);
        mode = {};
        mode.dmSize = sizeof mode;
    }
}

} // namespace

int main()
{
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // A system colour given as a class brush must be its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "BareWin32Window";
    RegisterClassExA(&windowClass);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, 290, 82};
    // Grows the 290 by 82 client area to the outer size CreateWindowExA expects; left and top turn
    // negative, hence the subtractions below.
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const HWND window = CreateWindowExA(
        0, "BareWin32Window", "Bare Win32 Window", style, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
        (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, nullptr, instance, nullptr);
    // A negative height asks for 11 pixels of character height, without internal leading.
    const HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    child(window, "STATIC", "Resolution", SS_RIGHT, 8, 8, 73, 17, font);
    // A drop-down combo box's height includes its opened list: 21 + 104 + 2 = 127 pixels, of which
    // the closed box shows only the field.
    const HWND list =
        child(window, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 88, 8, 177, 21 + 8 * 13 + 2, font);
    child(window, "BUTTON", "Change", BS_PUSHBUTTON | WS_TABSTOP, 144, 40, 121, 33, font);
    fillList(list);
    SetFocus(list);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    MSG message;
    // Comparing with 0 also ends the loop on GetMessageA's error result, -1.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Handles Tab and other dialog keys between the controls; a message it has processed must
        // not be dispatched again.
        if (IsDialogMessageA(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Deleted only after the loop, because the controls draw with this font while they exist.
    DeleteObject(font);
    return 0;
}
