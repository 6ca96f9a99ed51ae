#pragma once

namespace display::x11 {

// What a connection to the X server has cost so far, for benchmarks and the
// tests that keep it small.
struct XcbTraffic {
    unsigned requests = 0;
    unsigned roundTrips = 0;
};

} // namespace display::x11
