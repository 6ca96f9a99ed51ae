#include "platform/display/win32/Win32Display.h"

#include "platform/display/win32/SystemDisplaySettings.h"

#include <cstring>

namespace display::win32 {

namespace {

// The fields by which a record names a mode.
constexpr DWORD kModeFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;

// The operating system's record names no display, so a record read from a
// named display keeps the display's number among the display devices, from 1;
// 0 for the default display.
DWORD displayNumberOf(const char* deviceName)
{
    if (deviceName == nullptr)
        return 0;
    const std::vector<SystemDisplayDevice> devices = SystemDisplayDevices();
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == deviceName)
            return static_cast<DWORD>(i + 1);
    return 0;
}

} // namespace

std::unique_ptr<Win32Display> Win32Display::connect()
{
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
    std::memcpy(devMode.dmDeviceName, mode.deviceName, sizeof devMode.dmDeviceName);
    devMode.dmFields = mode.fields;
    devMode.dmBitsPerPel = mode.bitsPerPel;
    devMode.dmPelsWidth = mode.pelsWidth;
    devMode.dmPelsHeight = mode.pelsHeight;
    devMode.dmDisplayFlags = mode.displayFlags;
    devMode.dmDisplayFrequency = mode.displayFrequency;
    devMode.serviceModeId = 0;
    devMode.serviceMilliHz = mode.displayFrequency * 1000;
    devMode.serviceOutputId = displayNumberOf(deviceName);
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
    // The operating system takes the fields a record does not mark from the
    // mode in force, so one that marks none would "set" the mode in force; in
    // our service such a record names no mode.
    if ((devMode.dmFields & kModeFields) == 0)
        return DISP_CHANGE_BADMODE;
    SystemMode mode;
    std::memcpy(mode.deviceName, devMode.dmDeviceName, sizeof mode.deviceName);
    mode.fields = devMode.dmFields;
    mode.bitsPerPel = devMode.dmBitsPerPel;
    mode.pelsWidth = devMode.dmPelsWidth;
    mode.pelsHeight = devMode.dmPelsHeight;
    mode.displayFlags = devMode.dmDisplayFlags;
    mode.displayFrequency = devMode.dmDisplayFrequency;
    if (devMode.serviceOutputId == 0)
        return SystemChangeDisplaySettings(mode, flags);
    const std::vector<SystemDisplayDevice> devices = SystemDisplayDevices();
    if (devMode.serviceOutputId > devices.size())
        return DISP_CHANGE_BADMODE;
    return SystemChangeDisplaySettings(mode, flags, devices[devMode.serviceOutputId - 1].name.c_str());
}

} // namespace display::win32
