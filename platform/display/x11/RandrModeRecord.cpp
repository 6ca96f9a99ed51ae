#include "platform/display/x11/RandrModeRecord.h"

#include <algorithm>
#include <cstring>

namespace display::x11 {

namespace {

bool flags(const DEVMODEA& devMode, DWORD field)
{
    return (devMode.dmFields & field) != 0;
}

bool agrees(const DEVMODEA& devMode, const RandrMode& mode)
{
    return (!flags(devMode, DM_PELSWIDTH) || devMode.dmPelsWidth == mode.width) &&
           (!flags(devMode, DM_PELSHEIGHT) || devMode.dmPelsHeight == mode.height) &&
           (!flags(devMode, DM_DISPLAYFREQUENCY) || devMode.dmDisplayFrequency == mode.refresh.hertz) &&
           (!flags(devMode, DM_DISPLAYFLAGS) || ((devMode.dmDisplayFlags & DM_INTERLACED) != 0) == mode.interlaced);
}

} // namespace

void DescribeMode(const RandrMode& mode, const RandrOutput& output, DWORD bitsPerPixel, DEVMODEA& devMode)
{
    std::memset(devMode.dmDeviceName, 0, sizeof devMode.dmDeviceName);
    std::memcpy(devMode.dmDeviceName, output.name.data(),
                std::min(output.name.size(), sizeof devMode.dmDeviceName - 1));
    devMode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_DISPLAYFLAGS;
    devMode.dmBitsPerPel = bitsPerPixel;
    devMode.dmPelsWidth = mode.width;
    devMode.dmPelsHeight = mode.height;
    devMode.dmDisplayFlags = mode.interlaced ? DM_INTERLACED : 0;
    devMode.dmDisplayFrequency = mode.refresh.hertz;
    devMode.serviceModeId = mode.id;
    devMode.serviceMilliHz = mode.refresh.milliHz;
    devMode.serviceOutputId = output.id;
}

const RandrMode* ModeNamedBy(const DEVMODEA& devMode, const RandrScreen& screen, const RandrOutput& output,
                             DWORD bitsPerPixel)
{
    if (flags(devMode, DM_BITSPERPEL) && devMode.dmBitsPerPel != bitsPerPixel)
        return nullptr;
    if (devMode.serviceModeId != 0) {
        const RandrMode* mode = output.offers(devMode.serviceModeId) ? screen.mode(devMode.serviceModeId) : nullptr;
        return mode != nullptr && agrees(devMode, *mode) ? mode : nullptr;
    }
    if (!flags(devMode, DM_PELSWIDTH) || !flags(devMode, DM_PELSHEIGHT))
        return nullptr;
    for (xcb_randr_mode_t id : output.modes)
        if (const RandrMode* mode = screen.mode(id); mode != nullptr && agrees(devMode, *mode))
            return mode;
    return nullptr;
}

} // namespace display::x11
