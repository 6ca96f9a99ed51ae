#pragma once
// How the service's monitors and modes become the default display and its
// numbered modes, how a mode is written into a DEVMODEA record, and how a
// record that a caller hands back is turned into the mode it names.

#include "platform/display/DisplaySettings.h"
#include "platform/display/gnome/MutterState.h"

#include <cstddef>
#include <optional>

namespace display::gnome {

// A mode of one of the state's monitors, by their places in the state's lists.
struct ModeRef {
    std::size_t monitor = 0;
    std::size_t mode = 0;
    bool operator==(const ModeRef&) const = default;
};

// The monitor of the primary logical monitor, else of the first logical
// monitor; empty when no monitor is lit.
std::optional<std::size_t> DefaultMonitor(const MutterState& state);

// The monitor named connector; empty when there is none.
std::optional<std::size_t> MonitorNamed(const MutterState& state, const char* connector);

// The mode the monitor shows, the one the service marks current.
std::optional<std::size_t> ModeInForce(const MutterMonitor& monitor);

// The refresh rate in millihertz, and in whole hertz, rounded to the nearest.
DWORD MilliHz(double refreshHz);
DWORD Hertz(double refreshHz);

// Whether a record can tell the mode as the service does: a width and a height
// above 0, and a rate of 0 or more that fits the record's fields in whole hertz
// and in millihertz. A mode that does not would be listed with wrapped
// numbers, so it is not listed at all.
bool RecordHolds(const MutterMode& mode);
void DropModesTheRecordCannotHold(MutterState& state);

// Fills the record with what a query tells of the mode. The service's mode id
// is a string, too long for the record, and so may be the connector, which the
// record keeps cut to its 31 bytes; the record keeps the places of the
// monitor and the mode in the state's lists, each plus one so that 0 stays
// "unknown", and the exact rate, which ModeNamedBy checks against the mode
// found there.
void DescribeMode(const MutterState& state, ModeRef ref, DEVMODEA& devMode);

// The mode that the record names: the one at the record's own places when it
// carries them, provided that monitor still has the record's connector and that
// mode still the record's size and exact rate; else the first mode of the
// default monitor whose width, height and frequency match those the record
// flags (a record without a flagged width and height names none). Empty when
// there is no such mode, or when a value the record flags disagrees with it,
// colour depth included.
std::optional<ModeRef> ModeNamedBy(const DEVMODEA& devMode, const MutterState& state);

// The colour depth of every mode: the service tells none, and GNOME's
// desktops draw in 32 bits per pixel.
inline constexpr DWORD kBitsPerPixel = 32;

} // namespace display::gnome
