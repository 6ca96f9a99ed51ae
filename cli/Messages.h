#pragma once

#include "platform/display/DisplaySettings.h"

#include <string>
#include <string_view>

namespace changeres {

// text in double quotes for a one-line message, with '"' and '\\' escaped and
// every byte that a terminal could act on written as \xHH: the C0 controls,
// DEL, the C1 controls (as bytes or as UTF-8), and every byte of 0x80 and
// above that is not part of well-formed UTF-8. Well-formed UTF-8 text other
// than those stays as it is.
std::string quoted(std::string_view text);
// A name that stands in a column of its own, such as a display's: every byte
// that a terminal could act on written as \xHH, as above, and '"' and '\\'
// as they are, so that a name the system spells with backslashes
// (\\.\DISPLAY1) can be copied into --display.
std::string escaped(std::string_view text);

// The name of a DISP_CHANGE_ code, or "code N" for one without a name.
std::string codeName(LONG code);

} // namespace changeres
