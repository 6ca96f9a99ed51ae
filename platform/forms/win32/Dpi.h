#pragma once
// A form is laid out in the layout's own pixels, those of a screen of 96 dots
// per inch, and drawn in the window's pixels: each length is the layout's
// times the window's DPI over 96, as the system's own dialogs scale. The
// program declares per-monitor DPI awareness, so the window's DPI is that of
// the monitor it is on, and changes when it moves to a monitor of another
// scale (WM_DPICHANGED).

#include "platform/forms/win32/Win32.h"

namespace forms::win32 {

inline constexpr int kLayoutDpi = 96;

// The window's DPI; where the system has no DPI per window, the screen's.
int WindowDpi(HWND window);

// Layout pixels in the window's pixels at dpi, rounded to the nearest, and back.
int ToDevicePixels(int layoutPixels, int dpi);
int ToLayoutPixels(int devicePixels, int dpi);

// The size of the frame around a client area of width and height (device
// pixels) for a window of that style at dpi.
SIZE FrameSizeFor(int width, int height, DWORD style, DWORD extendedStyle, int dpi);

} // namespace forms::win32
