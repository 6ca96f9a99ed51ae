#pragma once
// The operating system's display-settings calls, behind a header that neither
// <windows.h> nor our DisplaySettings.h is included in: the two declare the
// same names, so no translation unit can hold both. Mode numbers, flags and
// results are passed through as they are: SystemDisplaySettings.cpp checks at
// compile time that our values are the operating system's.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace display::win32 {

// What the operating system's record says about one mode.
struct SystemMode {
    char deviceName[32] = {};
    std::uint32_t fields = 0; // DM_* flags
    std::uint32_t bitsPerPel = 0;
    std::uint32_t pelsWidth = 0;
    std::uint32_t pelsHeight = 0;
    std::uint32_t displayFlags = 0;
    std::uint32_t displayFrequency = 0;
};

// The fields a record of the DEVMODEA layout shares with SystemMode, copied
// one way and the other. Record is the operating system's DEVMODEA or ours,
// whose fields have the same names.
template <class Record>
void CopyModeFields(const SystemMode& mode, Record& record)
{
    std::memcpy(record.dmDeviceName, mode.deviceName, sizeof record.dmDeviceName);
    record.dmFields = mode.fields;
    record.dmBitsPerPel = mode.bitsPerPel;
    record.dmPelsWidth = mode.pelsWidth;
    record.dmPelsHeight = mode.pelsHeight;
    record.dmDisplayFlags = mode.displayFlags;
    record.dmDisplayFrequency = mode.displayFrequency;
}

template <class Record>
SystemMode SystemModeOf(const Record& record)
{
    SystemMode mode;
    std::memcpy(mode.deviceName, record.dmDeviceName, sizeof mode.deviceName);
    mode.fields = record.dmFields;
    mode.bitsPerPel = record.dmBitsPerPel;
    mode.pelsWidth = record.dmPelsWidth;
    mode.pelsHeight = record.dmPelsHeight;
    mode.displayFlags = record.dmDisplayFlags;
    mode.displayFrequency = record.dmDisplayFrequency;
    return mode;
}

// The mode number under which the operating system describes the mode stored
// in the user's settings (ENUM_REGISTRY_SETTINGS).
inline constexpr std::uint32_t kSystemRegistrySettings = 0xFFFFFFFEu;

// EnumDisplaySettingsA; mode is written only when the call succeeds.
bool SystemEnumDisplaySettings(const char* deviceName, std::uint32_t modeNum, SystemMode& mode);

// ChangeDisplaySettingsExA on the display of that name (null: the default
// display); returns its DISP_CHANGE_ code.
std::int32_t SystemChangeDisplaySettings(const SystemMode& mode, std::uint32_t flags,
                                         const char* displayName = nullptr);

// What the operating system says about one display device.
struct SystemDisplayDevice {
    std::string name;      // as EnumDisplaySettingsA takes it, such as "\\.\DISPLAY1"
    bool attached = false; // part of the desktop
    bool primary = false;  // the primary display
};

// EnumDisplayDevicesA's display devices, in its order.
std::vector<SystemDisplayDevice> SystemDisplayDevices();

// The first display device for which wanted is true, and its number in that
// order, from 0; the devices after it are not read. False when there is none.
bool SystemFindDisplayDevice(const std::function<bool(const SystemDisplayDevice&)>& wanted, SystemDisplayDevice& found,
                             std::uint32_t& number);

} // namespace display::win32
