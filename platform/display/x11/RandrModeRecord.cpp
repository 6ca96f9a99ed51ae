/*
 * Converts RandR modes to the shared RecordMode form and leaves filling and matching DEVMODEA
 * records to the display functions of the same names.
 */
#include "platform/display/x11/RandrModeRecord.h"

#include "platform/display/ModeRecord.h"

#include <vector>

namespace display::x11 {

namespace {

RecordMode recordMode(const RandrMode& mode)
{
    return {mode.id, mode.width, mode.height, mode.refresh.hertz, mode.refresh.milliHz, mode.interlaced};
}

} // namespace

void DescribeMode(const RandrMode& mode, const RandrOutput& output, DWORD bitsPerPixel, DEVMODEA& devMode)
{
    display::DescribeMode(recordMode(mode), output.name, output.id, bitsPerPixel, devMode);
}

const RandrMode* ModeNamedBy(const DEVMODEA& devMode, const RandrScreen& screen, const RandrOutput& output,
                             DWORD bitsPerPixel)
{
    // The output's modes that the screen describes, in the output's order.
    std::vector<const RandrMode*> offered;
    OutputModes modes;
    modes.bitsPerPixel = bitsPerPixel;
    const RandrMode* inForce = screen.modeInForce(output);
    for (xcb_randr_mode_t id : output.modes) {
        if (const RandrMode* mode = screen.mode(id)) {
            // The size before the push is the index this mode is about to get; a null inForce
            // matches nothing here.
            if (mode == inForce)
                modes.inForce = offered.size();
            offered.push_back(mode);
            // Both lists grow together so that the index found below fits offered: if the screen
            // lacks the second of three ids, the third sits at 1, not 2.
            modes.modes.push_back(recordMode(*mode));
        }
    }
    const std::optional<std::size_t> named = display::ModeNamedBy(devMode, modes);
    return named ? offered[*named] : nullptr;
}

} // namespace display::x11
