#pragma once
// The pieces of the commands' JSON output.

#include "platform/display/DisplaySettings.h"

#include <string>
#include <string_view>

namespace changeres {

// text as a JSON string. Bytes that are not UTF-8 become U+FFFD; the controls
// (C0, DEL, C1) are escaped, so that none reaches a terminal raw.
std::string JsonString(std::string_view text);

// A mode as a JSON object: its label, width, height, bitsPerPel and frequency.
std::string ModeJson(const DEVMODEA& record);

} // namespace changeres
