#pragma once

#include "platform/display/BackendChoice.h"

#include <vector>

namespace display {

// This platform's display backends, in the order they are tried. Each
// platform's folder defines it.
std::vector<BackendCandidate> PlatformDisplayBackends();

} // namespace display
