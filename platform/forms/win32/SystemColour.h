#pragma once

#include "platform/forms/win32/Win32.h"

#include "platform/forms/FormLayout.h"

namespace forms::win32 {

// Whether color is a system colour: its high byte is 0xFF and its low byte
// the system colour's number, the one GetSysColor takes.
constexpr bool IsSystemColour(TColor color)
{
    return (color & 0xFF000000u) == 0xFF000000u;
}

// The colour that a TColor stands for: 0x00BBGGRR is a COLORREF as it is.
inline COLORREF ColourOf(TColor color)
{
    return IsSystemColour(color) ? GetSysColor(static_cast<int>(color & 0xFFu)) : static_cast<COLORREF>(color);
}

} // namespace forms::win32
