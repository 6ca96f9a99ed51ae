#pragma once
// The rules every backend keeps between a DEVMODEA record and the modes of one
// output: how a mode is written into a record, and which mode a record that a
// caller hands back names. A backend turns what its server says into
// OutputModes, and the place found back into its own mode.

#include "platform/display/DisplaySettings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display {

// One mode of an output, in the record's terms.
struct RecordMode {
    DWORD id = 0; // the backend's own id of the mode, never 0
    DWORD width = 0;
    DWORD height = 0;
    DWORD hertz = 0;   // the rate in whole hertz, as the record carries it
    DWORD milliHz = 0; // the exact rate
    bool interlaced = false;
};

// The modes of one output, in the backend's own order.
struct OutputModes {
    std::vector<RecordMode> modes;
    std::optional<std::size_t> inForce; // the place of the mode the output shows
    DWORD bitsPerPixel = 0;             // the colour depth of every mode
    // Where an id is a place in lists that the next reading may order
    // otherwise, a mode found by id must also still have the record's size and
    // exact rate.
    bool idsArePlaces = false;
};

// True when the record marks field (DM_*) as carrying a value.
bool Flagged(const DEVMODEA& devMode, DWORD field);

// True when every value that the record flags, of size, rate and scan, is
// mode's. A flagged rate of 0 or 1 asks for the display's default rate, as on
// Windows, which any rate agrees with; ModeNamedBy picks the one.
bool FieldsAgree(const DEVMODEA& devMode, const RecordMode& mode);

// The record's display name, which need not end in a zero byte.
std::string DeviceName(const DEVMODEA& devMode);

// Writes name as the record's display name, cut to what fits with a zero byte
// after it.
void SetDeviceName(DEVMODEA& devMode, std::string_view name);

// Fills the record with what a query tells of mode, on the output named
// outputName whose own id is outputId.
void DescribeMode(const RecordMode& mode, std::string_view outputName, DWORD outputId, DWORD bitsPerPixel,
                  DEVMODEA& devMode);

// The place in output.modes of the mode the record names: the one with the
// record's own mode id when it carries one; else, when the record flags a
// width and a height, the first mode that agrees with what it flags. For a
// flagged rate of 0 or 1 that is the mode in force when the size is its size,
// so that asking for the default rate of the size shown changes nothing, else
// the first mode of that size, which is the one the output prefers where the
// server lists its preferred modes first. Empty when there is no such mode,
// when the record names no size, or when the colour depth it flags is not the
// output's.
std::optional<std::size_t> ModeNamedBy(const DEVMODEA& devMode, const OutputModes& output);

} // namespace display
