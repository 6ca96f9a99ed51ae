#pragma once
// The operating system's display-settings calls, behind a header that neither
// <windows.h> nor our DisplaySettings.h is included in: the two declare the
// same names, so no translation unit can hold both. Mode numbers, flags and
// results are passed through as they are: SystemDisplaySettings.cpp checks at
// compile time that our values are the operating system's.

#include <cstdint>

namespace display::win32 {

// What the operating system's record says about one mode.
struct SystemMode {
    char deviceName[32] = {};
    std::uint32_t fields = 0;  // DM_* flags
    std::uint32_t bitsPerPel = 0;
    std::uint32_t pelsWidth = 0;
    std::uint32_t pelsHeight = 0;
    std::uint32_t displayFlags = 0;
    std::uint32_t displayFrequency = 0;
};

// The mode number under which the operating system describes the mode stored
// in the user's settings (ENUM_REGISTRY_SETTINGS).
inline constexpr std::uint32_t kSystemRegistrySettings = 0xFFFFFFFEu;

// EnumDisplaySettingsA; mode is written only when the call succeeds.
bool SystemEnumDisplaySettings(const char* deviceName, std::uint32_t modeNum, SystemMode& mode);

// ChangeDisplaySettingsA on the default display; returns its DISP_CHANGE_ code.
std::int32_t SystemChangeDisplaySettings(const SystemMode& mode, std::uint32_t flags);

} // namespace display::win32
