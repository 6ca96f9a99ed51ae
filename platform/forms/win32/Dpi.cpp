#include "platform/forms/win32/Dpi.h"

namespace forms::win32 {

namespace {

// The per-window DPI calls came with Windows 10 (1607); before it a program
// runs with the system's DPI alone. They are looked up, not imported, so that
// the programs still start where they are missing.
template <class Function>
Function user32Function(const char* name)
{
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    const FARPROC found = user32 != nullptr ? GetProcAddress(user32, name) : nullptr;
    // Through void (*)(), the one function pointer type that any other is cast
    // from without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

int screenDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kLayoutDpi;
}

} // namespace

int WindowDpi(HWND window)
{
    static const auto getDpiForWindow = user32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : screenDpi();
}

int ToDevicePixels(int layoutPixels, int dpi)
{
    return MulDiv(layoutPixels, dpi, kLayoutDpi);
}

int ToLayoutPixels(int devicePixels, int dpi)
{
    return MulDiv(devicePixels, kLayoutDpi, dpi);
}

SIZE FrameSizeFor(int width, int height, DWORD style, DWORD extendedStyle, int dpi)
{
    static const auto adjustForDpi = user32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame{0, 0, width, height};
    if (adjustForDpi != nullptr)
        adjustForDpi(&frame, style, FALSE, extendedStyle, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

} // namespace forms::win32
