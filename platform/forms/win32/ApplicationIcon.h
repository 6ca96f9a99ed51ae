#pragma once

#include "platform/forms/win32/Win32.h"

namespace forms::win32 {

// The program's icon in its resources has this id (packaging/windows/*.rc).
inline constexpr int kApplicationIconId = 1;

// The program's icon at size pixels square, or the system's application
// icon for a program without one.
inline HICON LoadApplicationIcon(int size)
{
    const auto icon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kApplicationIconId),
                                                    IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    return icon != nullptr ? icon : LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
}

} // namespace forms::win32
