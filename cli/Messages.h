#pragma once

#include "platform/display/DisplaySettings.h"

#include <string>
#include <string_view>

namespace changeres {

// text in double quotes for a one-line message, with '"' and '\\' escaped and
// every byte that a terminal could act on written as \xHH.
std::string quoted(std::string_view text);

// The name of a DISP_CHANGE_ code, or "code N" for one without a name.
std::string codeName(LONG code);

} // namespace changeres
