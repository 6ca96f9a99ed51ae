#pragma once
// How a RandR mode is written into a DEVMODEA record, and how a record that a
// caller hands back is turned into the mode it names.

#include "platform/display/DisplaySettings.h"
#include "platform/display/x11/RandrScreen.h"

namespace display::x11 {

// Fills the record with what a query tells of mode on output.
void DescribeMode(const RandrMode& mode, const RandrOutput& output, DWORD bitsPerPixel, DEVMODEA& devMode);

// The mode of output that the record names: the one with the record's own mode
// id when it carries one, else the first of the output's modes whose width,
// height and frequency match those the record flags (a record without a flagged
// width and height names none). Null when there is no such mode, or when a
// value the record flags disagrees with it, colour depth included.
const RandrMode* ModeNamedBy(const DEVMODEA& devMode, const RandrScreen& screen, const RandrOutput& output,
                             DWORD bitsPerPixel);

} // namespace display::x11
