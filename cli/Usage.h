#pragma once

#include <string_view>

namespace changeres {

// What "changeres --help" prints.
extern const std::string_view kUsage;

} // namespace changeres
