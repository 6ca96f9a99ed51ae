/*
 * Translates between a backend's modes and the service's records, both ways. DescribeMode fills a
 * record and puts the mode's id, exact rate and output id beside the public fields. ModeNamedBy
 * leads a record back to a place in the output's list, by the id when there is one and otherwise
 * by the first mode whose fields agree.
 */
#include "platform/display/ModeRecord.h"

#include <algorithm>
#include <cstring>

namespace display {

namespace {

// Windows takes a rate of 0 or 1 for the hardware's default.
bool asksForDefaultRate(const DEVMODEA& devMode)
{
    return Flagged(devMode, DM_DISPLAYFREQUENCY) && devMode.dmDisplayFrequency <= 1;
}

bool hasExactly(const DEVMODEA& devMode, const RecordMode& mode)
{
    // Modes may share a rate in whole hertz and differ in millihertz, so the exact rate is
    // compared here, without regard to dmFields.
    return devMode.dmPelsWidth == mode.width && devMode.dmPelsHeight == mode.height &&
           devMode.serviceMilliHz == mode.milliHz;
}

} // namespace

bool Flagged(const DEVMODEA& devMode, DWORD field)
{
    return (devMode.dmFields & field) != 0;
}

bool FieldsAgree(const DEVMODEA& devMode, const RecordMode& mode)
{
    // A field that is not marked agrees with any mode, so a record that marks nothing agrees with
    // all of them. A marked rate of 60 needs a mode of 60 Hz, while 0 or 1 accepts any rate. Of
    // the display flags only the interlaced bit counts.
    return (!Flagged(devMode, DM_PELSWIDTH) || devMode.dmPelsWidth == mode.width) &&
           (!Flagged(devMode, DM_PELSHEIGHT) || devMode.dmPelsHeight == mode.height) &&
           (!Flagged(devMode, DM_DISPLAYFREQUENCY) || asksForDefaultRate(devMode) ||
            devMode.dmDisplayFrequency == mode.hertz) &&
           (!Flagged(devMode, DM_DISPLAYFLAGS) || ((devMode.dmDisplayFlags & DM_INTERLACED) != 0) == mode.interlaced);
}

std::string DeviceName(const DEVMODEA& devMode)
{
    const char* name = devMode.dmDeviceName;
    // A name that fills all 32 bytes has no terminating zero, so the length is bounded by the
    // field.
    return std::string(name, strnlen(name, sizeof devMode.dmDeviceName));
}

void SetDeviceName(DEVMODEA& devMode, std::string_view name)
{
    std::memset(devMode.dmDeviceName, 0, sizeof devMode.dmDeviceName);
    // Copies at most 31 bytes, so that the last stays zero: a name of 40 bytes is cut to its first
    // 31.
    std::memcpy(devMode.dmDeviceName, name.data(), std::min(name.size(), sizeof devMode.dmDeviceName - 1));
}

void DescribeMode(const RecordMode& mode, std::string_view outputName, DWORD outputId, DWORD bitsPerPixel,
                  DEVMODEA& devMode)
{
    SetDeviceName(devMode, outputName);
    devMode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_DISPLAYFLAGS;
    devMode.dmBitsPerPel = bitsPerPixel;
    devMode.dmPelsWidth = mode.width;
    devMode.dmPelsHeight = mode.height;
    devMode.dmDisplayFlags = mode.interlaced ? DM_INTERLACED : 0;
    devMode.dmDisplayFrequency = mode.hertz;
    devMode.serviceModeId = mode.id;
    devMode.serviceMilliHz = mode.milliHz;
    devMode.serviceOutputId = outputId;
}

std::optional<std::size_t> ModeNamedBy(const DEVMODEA& devMode, const OutputModes& output)
{
    // The depth belongs to the output as a whole, so one check settles it for every mode.
    if (Flagged(devMode, DM_BITSPERPEL) && devMode.dmBitsPerPel != output.bitsPerPixel)
        return std::nullopt;
    const std::vector<RecordMode>& modes = output.modes;
    if (devMode.serviceModeId != 0) {
        const auto named = std::find_if(modes.begin(), modes.end(),
                                        [&](const RecordMode& mode) { return mode.id == devMode.serviceModeId; });
        // An id that is only a place in the list may stand for another mode once the list has
        // changed, so size and exact rate must match as well. A failed id ends the search; it does
        // not fall back to comparing fields.
        if (named == modes.end() || !FieldsAgree(devMode, *named) ||
            (output.idsArePlaces && !hasExactly(devMode, *named)))
            return std::nullopt;
        return static_cast<std::size_t>(named - modes.begin());
    }
    // Without an id the size must be marked in full, or the first mode of any width or height
    // would do.
    if (!Flagged(devMode, DM_PELSWIDTH) || !Flagged(devMode, DM_PELSHEIGHT))
        return std::nullopt;
    // For the default rate, the mode in force is preferred over an earlier one of the same size.
    // If places 0 and 3 are both 1920x1080 and 3 is in force, a rate of 0 gives 3; with another
    // size in force, the loop below gives 0.
    if (asksForDefaultRate(devMode) && output.inForce && *output.inForce < modes.size() &&
        FieldsAgree(devMode, modes[*output.inForce]))
        return output.inForce;
    for (std::size_t i = 0; i < modes.size(); ++i)
        if (FieldsAgree(devMode, modes[i]))
            return i;
    return std::nullopt;
}

} // namespace display
