#pragma once

#include "platform/display/x11/CountedXcbConnection.h"
#include "platform/display/x11/RandrScreen.h"

#include <optional>

namespace display::x11 {

// Reads the screen of root in two batches of pipelined requests, so it costs
// two round trips however many outputs, CRTCs and modes there are. Servers
// before RandR 1.3 (withCurrentResources false) are made to probe the
// hardware; later ones are asked for what they know, and probe only when they
// know of no output. Empty when the server refuses or is gone.
std::optional<RandrScreen> ReadRandrScreen(CountedXcbConnection& x, xcb_window_t root, bool withCurrentResources);

} // namespace display::x11
