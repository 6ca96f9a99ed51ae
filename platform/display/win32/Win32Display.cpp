#include "platform/display/win32/Win32Display.h"

#include "platform/display/win32/SystemDisplaySettings.h"

namespace display::win32 {

namespace {

// The fields by which a record names a mode.
constexpr DWORD kModeFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;

// The operating system takes a field that a record does not mark, or marks
// as 0, from the mode in force, so a zeroed record would "set" the mode in
// force. In our service such a record names no mode.
bool namesAMode(const DEVMODEA& devMode)
{
    const struct {
        DWORD field;
        DWORD value;
    } fields[] = {
        {DM_BITSPERPEL, devMode.dmBitsPerPel},
        {DM_PELSWIDTH, devMode.dmPelsWidth},
        {DM_PELSHEIGHT, devMode.dmPelsHeight},
        {DM_DISPLAYFREQUENCY, devMode.dmDisplayFrequency},
    };
    if ((devMode.dmFields & kModeFields) == 0)
        return false;
    for (const auto& [field, value] : fields)
        if ((devMode.dmFields & field) != 0 && value == 0)
            return false;
    return true;
}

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
    CopyModeFields(mode, devMode);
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
