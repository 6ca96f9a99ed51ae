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

// The first batch of a read, sent and not yet answered, so that it can go out
// with other requests and share their round trip.
struct ScreenRequests {
    unsigned readAtSequence = 0;
    std::optional<xcb_randr_get_screen_resources_current_cookie_t> current;
    std::optional<xcb_randr_get_output_primary_cookie_t> primary;
    std::optional<xcb_randr_get_screen_resources_cookie_t> probed;
    xcb_get_geometry_cookie_t geometry{};
    xcb_randr_get_screen_size_range_cookie_t range{};
};

// ReadRandrScreen in two halves: the first batch's requests, then the rest of
// the read once they are sent. A server that refuses the current resources,
// as one before RandR 1.3 does, is asked for the probed ones instead.
ScreenRequests RequestRandrScreen(CountedXcbConnection& x, xcb_window_t root, bool withCurrentResources);
std::optional<RandrScreen> ReceiveRandrScreen(CountedXcbConnection& x, xcb_window_t root, bool withCurrentResources,
                                              const ScreenRequests& requests);

} // namespace display::x11
