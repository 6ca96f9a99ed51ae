#pragma once

#include "platform/forms/win32/Win32.h"

#include "platform/forms/FormLayout.h"

namespace forms::win32 {

// The GDI font for a form's font description: its face, height (negative:
// the character height in pixels), character set and style.
HFONT CreateFormFont(const TFontDesc& description);

} // namespace forms::win32
