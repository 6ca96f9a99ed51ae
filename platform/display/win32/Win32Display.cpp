#include "platform/display/win32/Win32Display.h"

#include "platform/display/win32/SystemDisplaySettings.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace display::win32 {

namespace {

// The operating system takes a field that a record does not mark, or marks
// as 0, from the mode in force, so a zeroed record would "set" the mode in
// force. In our service a record names a mode when it names its size; a
// marked depth of 0 names none, and a marked rate of 0 or 1 is the
// display's default rate for that size, as the operating system takes it.
bool namesAMode(const DEVMODEA& devMode)
{
    const auto marked = [&](DWORD field) { return (devMode.dmFields & field) != 0; };
    if (!marked(DM_PELSWIDTH) || !marked(DM_PELSHEIGHT) || devMode.dmPelsWidth == 0 || devMode.dmPelsHeight == 0)
        return false;
    return !marked(DM_BITSPERPEL) || devMode.dmBitsPerPel != 0;
}

// The operating system's record names its driver, not the display, and it
// names no display for the default one: that is the primary display, number 0.
Win32Display::QueriedDisplay queriedDisplay(const char* deviceName)
{
    SystemDisplayDevice device;
    std::uint32_t number = 0;
    const bool found = SystemFindDisplayDevice(
        [&](const SystemDisplayDevice& d) { return deviceName == nullptr ? d.primary : d.name == deviceName; }, device,
        number);
    if (!found)
        return {{}, 0, deviceName != nullptr ? deviceName : ""};
    return {{}, deviceName == nullptr ? 0 : number + 1, device.name};
}

void setDeviceName(DEVMODEA& devMode, const std::string& name)
{
    std::memset(devMode.dmDeviceName, 0, sizeof devMode.dmDeviceName);
    std::memcpy(devMode.dmDeviceName, name.data(), std::min(name.size(), sizeof devMode.dmDeviceName - 1));
}

} // namespace

std::unique_ptr<Win32Display> Win32Display::connect(ServiceFailure* why)
{
    if (why != nullptr)
        *why = ServiceFailure::NoServer;
    SystemMode inForce;
    if (!SystemEnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, inForce))
        return nullptr;
    return std::make_unique<Win32Display>();
}

BOOL Win32Display::enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode)
{
    // Our service has no mode number for the stored mode: past the end, as on
    // every backend.
    if (modeNum == kSystemRegistrySettings)
        return 0;
    SystemMode mode;
    if (!SystemEnumDisplaySettings(deviceName, modeNum, mode))
        return 0;
    // A listing asks for every mode in turn, from 0: the display devices are
    // read afresh for its first record and for the mode in force, not for each.
    const std::string asked = deviceName != nullptr ? deviceName : "";
    if (modeNum == 0 || modeNum == ENUM_CURRENT_SETTINGS || !queried_ || queried_->asked != asked)
        queried_ = queriedDisplay(deviceName);
    queried_->asked = asked;
    CopyModeFields(mode, devMode);
    setDeviceName(devMode, queried_->name);
    devMode.serviceModeId = 0;
    devMode.serviceMilliHz = mode.displayFrequency * 1000;
    devMode.serviceOutputId = queried_->number;
    return 1;
}

std::vector<DisplayDevice> Win32Display::displays()
{
    std::vector<DisplayDevice> displays;
    for (SystemDisplayDevice& device : SystemDisplayDevices())
        displays.push_back({.name = std::move(device.name), .connected = device.attached, .isDefault = device.primary});
    return displays;
}

LONG Win32Display::change(const DEVMODEA& devMode, DWORD flags)
{
    if (!namesAMode(devMode))
        return DISP_CHANGE_BADMODE;
    const SystemMode mode = SystemModeOf(devMode);
    // A test changes nothing, whatever else its flags say; Wine's would still
    // store the mode with CDS_UPDATEREGISTRY.
    const DWORD systemFlags = (flags & CDS_TEST) != 0 ? CDS_TEST : flags;
    if (devMode.serviceOutputId == 0)
        return SystemChangeDisplaySettings(mode, systemFlags);
    const std::vector<SystemDisplayDevice> devices = SystemDisplayDevices();
    if (devMode.serviceOutputId > devices.size())
        return DISP_CHANGE_BADMODE;
    return SystemChangeDisplaySettings(mode, systemFlags, devices[devMode.serviceOutputId - 1].name.c_str());
}

} // namespace display::win32
