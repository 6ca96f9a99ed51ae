#pragma once

#include "platform/forms/win32/Win32.h"

#include "platform/forms/FormLayout.h"

namespace forms::win32 {

// The GDI font for a form's font description: its face, height (negative:
// the character height in the layout's pixels), character set and style, for
// a window of dpi.
HFONT CreateFormFont(const TFontDesc& description, int dpi);

} // namespace forms::win32
