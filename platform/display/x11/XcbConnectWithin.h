#pragma once

#include <xcb/xcb.h>

#include <chrono>

namespace display::x11 {

struct XcbConnectAttempt {
    // The connection, which may be in error; null when the server did not
    // answer in time.
    xcb_connection_t* connection = nullptr;
    int screenNumber = 0;
};

// xcb_connect to displayName (null: $DISPLAY), waited for no longer than
// limit. xcb has no limit of its own: a server that takes the connection and
// then stalls would keep its first read waiting for ever. A connect given up
// on goes on by itself and is closed when it ends.
XcbConnectAttempt XcbConnectWithin(const char* displayName, std::chrono::milliseconds limit);

} // namespace display::x11
