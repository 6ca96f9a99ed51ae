/*
 * Carries mode queries and changes between plain SystemMode and SystemDisplayDevice values and the
 * Windows display calls. The project's own record layout and constants are captured first, then
 * compared at compile time with those of <windows.h>, so that a mismatch stops the build. Reading
 * and changing a mode both start from a cleared record, and the two device queries share one walk
 * over the system's devices. Nothing is kept here between calls.
 */
#include "platform/display/win32/SystemDisplaySettings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

// Our record and constants under a namespace of their own, read into plain
// values before <windows.h> makes macros of their names, so that they can be
// checked against the operating system's below.
namespace ours {
#include "platform/display/DisplaySettings.h"

// Inside this namespace DEVMODEA is the project's struct; the same name further down is the
// system's, so the layout is kept as numbers.
constexpr std::size_t recordSize = sizeof(DEVMODEA);
constexpr std::size_t offsetOfFields = offsetof(DEVMODEA, dmFields);
constexpr std::size_t offsetOfBitsPerPel = offsetof(DEVMODEA, dmBitsPerPel);
constexpr std::size_t offsetOfPelsWidth = offsetof(DEVMODEA, dmPelsWidth);
constexpr std::size_t offsetOfPelsHeight = offsetof(DEVMODEA, dmPelsHeight);
constexpr std::size_t offsetOfDisplayFlags = offsetof(DEVMODEA, dmDisplayFlags);
constexpr std::size_t offsetOfDisplayFrequency = offsetof(DEVMODEA, dmDisplayFrequency);
constexpr std::size_t deviceNameSize = sizeof(DEVMODEA::dmDeviceName);

constexpr DWORD currentSettings = ENUM_CURRENT_SETTINGS;
constexpr DWORD bitsPerPelField = DM_BITSPERPEL;
constexpr DWORD pelsWidthField = DM_PELSWIDTH;
constexpr DWORD pelsHeightField = DM_PELSHEIGHT;
constexpr DWORD displayFlagsField = DM_DISPLAYFLAGS;
constexpr DWORD displayFrequencyField = DM_DISPLAYFREQUENCY;
constexpr DWORD interlaced = DM_INTERLACED;
constexpr DWORD updateRegistry = CDS_UPDATEREGISTRY;
constexpr DWORD test = CDS_TEST;
constexpr LONG successful = DISP_CHANGE_SUCCESSFUL;
constexpr LONG restart = DISP_CHANGE_RESTART;
constexpr LONG failed = DISP_CHANGE_FAILED;
constexpr LONG badMode = DISP_CHANGE_BADMODE;
constexpr LONG notUpdated = DISP_CHANGE_NOTUPDATED;
constexpr LONG badFlags = DISP_CHANGE_BADFLAGS;
constexpr LONG badParam = DISP_CHANGE_BADPARAM;
} // namespace ours

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// A record filled under one definition has to read the same under the other, so the size and the
// place of each field compared must agree.
static_assert(ours::recordSize == sizeof(DEVMODEA));
// Pins the size as a number too, which catches both definitions changing together.
static_assert(ours::recordSize == 156);
static_assert(ours::offsetOfFields == offsetof(DEVMODEA, dmFields));
static_assert(ours::offsetOfBitsPerPel == offsetof(DEVMODEA, dmBitsPerPel));
static_assert(ours::offsetOfPelsWidth == offsetof(DEVMODEA, dmPelsWidth));
static_assert(ours::offsetOfPelsHeight == offsetof(DEVMODEA, dmPelsHeight));
static_assert(ours::offsetOfDisplayFlags == offsetof(DEVMODEA, dmDisplayFlags));
static_assert(ours::offsetOfDisplayFrequency == offsetof(DEVMODEA, dmDisplayFrequency));
static_assert(ours::deviceNameSize == CCHDEVICENAME);

// Mode numbers, flags and results pass to and from Windows as bare integers with no translation,
// so the values themselves must be equal.
static_assert(ours::currentSettings == ENUM_CURRENT_SETTINGS);
static_assert(display::win32::kSystemRegistrySettings == ENUM_REGISTRY_SETTINGS);
static_assert(ours::bitsPerPelField == DM_BITSPERPEL);
static_assert(ours::pelsWidthField == DM_PELSWIDTH);
static_assert(ours::pelsHeightField == DM_PELSHEIGHT);
static_assert(ours::displayFlagsField == DM_DISPLAYFLAGS);
static_assert(ours::displayFrequencyField == DM_DISPLAYFREQUENCY);
static_assert(ours::interlaced == DM_INTERLACED);
static_assert(ours::updateRegistry == CDS_UPDATEREGISTRY);
static_assert(ours::test == CDS_TEST);
static_assert(ours::successful == DISP_CHANGE_SUCCESSFUL);
static_assert(ours::restart == DISP_CHANGE_RESTART);
static_assert(ours::failed == DISP_CHANGE_FAILED);
static_assert(ours::badMode == DISP_CHANGE_BADMODE);
static_assert(ours::notUpdated == DISP_CHANGE_NOTUPDATED);
static_assert(ours::badFlags == DISP_CHANGE_BADFLAGS);
static_assert(ours::badParam == DISP_CHANGE_BADPARAM);

namespace display::win32 {

namespace {

// A record as the operating system wants it handed in: it reads dmSize and
// dmDriverExtra to know how much of the record there is.
DEVMODEA emptyRecord()
{
    DEVMODEA record;
    // Clearing also leaves dmFields at 0, so a change heeds only the fields whose bits are set
    // afterwards.
    std::memset(&record, 0, sizeof record);
    record.dmSize = sizeof record;
    record.dmDriverExtra = 0;
    return record;
}

} // namespace

// False, with mode left as it was, when Windows has no such mode; a walk upwards from 0 ends that
// way. Windows reads a device's mode list at mode 0 and answers higher numbers from that reading,
// so a listing has to start there.
bool SystemEnumDisplaySettings(const char* deviceName, std::uint32_t modeNum, SystemMode& mode)
{
    DEVMODEA record = emptyRecord();
    if (!EnumDisplaySettingsA(deviceName, modeNum, &record))
        return false;
    mode = SystemModeOf(record);
    return true;
}

// Returns the DISP_CHANGE_ code just as Windows gives it; with CDS_TEST in flags the mode is only
// checked, not set.
std::int32_t SystemChangeDisplaySettings(const SystemMode& mode, std::uint32_t flags, const char* displayName)
{
    DEVMODEA record = emptyRecord();
    CopyModeFields(mode, record);
    // The window handle must be null, and the last argument counts only with CDS_VIDEOPARAMETERS.
    return ChangeDisplaySettingsExA(displayName, &record, nullptr, flags, nullptr);
}

namespace {

// Each display device in turn until visit returns false.
void visitDisplayDevices(const std::function<bool(SystemDisplayDevice&&, std::uint32_t)>& visit)
{
    DISPLAY_DEVICEA device{};
    // Windows goes by cb to tell the structure's version, so it is set before the first call.
    device.cb = sizeof device;
    // A null first argument lists display adapters rather than their monitors; the walk ends at
    // the first number with no device.
    for (DWORD number = 0; EnumDisplayDevicesA(nullptr, number, &device, 0); ++number) {
        // strnlen stops at the array's end, so a name that fills it without a terminator is not
        // read past.
        SystemDisplayDevice seen{
            .name = std::string(device.DeviceName, strnlen(device.DeviceName, sizeof device.DeviceName)),
            .attached = (device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) != 0,
            .primary = (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0};
        if (!visit(std::move(seen), number))
            return;
        // Clears what the last device left behind, which wipes cb as well, so it is set again.
        device = {};
        device.cb = sizeof device;
    }
}

} // namespace

// Lists devices in the system's order, those not attached to the desktop included; empty when
// there are none.
std::vector<SystemDisplayDevice> SystemDisplayDevices()
{
    std::vector<SystemDisplayDevice> devices;
    visitDisplayDevices([&](SystemDisplayDevice&& device, std::uint32_t) {
        devices.push_back(std::move(device));
        return true;
    });
    return devices;
}

// Stops at the first device that wanted accepts. Only then are found and number written, so on
// false they keep what they held. number counts the devices passed over too: if the third device
// is the first match, it is 2.
bool SystemFindDisplayDevice(const std::function<bool(const SystemDisplayDevice&)>& wanted, SystemDisplayDevice& found,
                             std::uint32_t& number)
{
    bool seen = false;
    visitDisplayDevices([&](SystemDisplayDevice&& device, std::uint32_t at) {
        // True asks the walk for the next device, false below ends it.
        if (!wanted(device))
            return true;
        found = std::move(device);
        number = at;
        seen = true;
        return false;
    });
    return seen;
}

} // namespace display::win32
