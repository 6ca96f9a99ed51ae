#pragma once
// The display-settings service: a record that describes one display mode, the
// calls that list the modes of a display and change to one of them, and their
// constants. The calls dispatch to the process's display backend
// (DisplayBackend.h).

#include <cstddef>
#include <cstdint>

using BOOL = int;
using LONG = std::int32_t;
using DWORD = std::uint32_t;

// One display mode. 156 bytes; the fields that callers use sit at the offsets
// the Windows record of the same name has them, the rest is reserved. The
// service keeps its own identity of the mode in fields of its own, so a record
// handed back names exactly the mode that a query described; the window never
// reads them, and the login restore reads only the exact rate.
struct DEVMODEA {
    char dmDeviceName[32]; // the name of the display that was queried
    std::uint8_t reservedHeader[8];
    DWORD dmFields; // which of the fields below carry a value (DM_*)
    std::uint8_t reservedPrinter[60];
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;     // DM_INTERLACED and the like
    DWORD dmDisplayFrequency; // refresh rate in whole hertz
    std::uint8_t reservedColour[16];
    DWORD serviceModeId;   // the backend's own id of the mode; 0 when unknown
    DWORD serviceMilliHz;  // the exact refresh rate, in millihertz
    DWORD serviceOutputId; // the backend's own id of the display
    DWORD reservedTail;
};

static_assert(sizeof(DEVMODEA) == 156);
static_assert(offsetof(DEVMODEA, dmFields) == 40);
static_assert(offsetof(DEVMODEA, dmBitsPerPel) == 104);
static_assert(offsetof(DEVMODEA, dmPelsWidth) == 108);
static_assert(offsetof(DEVMODEA, dmPelsHeight) == 112);
static_assert(offsetof(DEVMODEA, dmDisplayFlags) == 116);
static_assert(offsetof(DEVMODEA, dmDisplayFrequency) == 120);

// Mode number of the mode in force.
inline constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;

// dmFields flags.
inline constexpr DWORD DM_BITSPERPEL = 0x00040000u;
inline constexpr DWORD DM_PELSWIDTH = 0x00080000u;
inline constexpr DWORD DM_PELSHEIGHT = 0x00100000u;
inline constexpr DWORD DM_DISPLAYFLAGS = 0x00200000u;
inline constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000u;

// dmDisplayFlags flags.
inline constexpr DWORD DM_INTERLACED = 0x00000002u;

// ChangeDisplaySettingsA flags. 0 sets the mode for this session only.
inline constexpr DWORD CDS_UPDATEREGISTRY = 0x00000001u; // set the mode and store it
inline constexpr DWORD CDS_TEST = 0x00000002u;           // only check that it could be set

// ChangeDisplaySettingsA results.
inline constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr LONG DISP_CHANGE_RESTART = 1;
inline constexpr LONG DISP_CHANGE_FAILED = -1;
inline constexpr LONG DISP_CHANGE_BADMODE = -2;
inline constexpr LONG DISP_CHANGE_NOTUPDATED = -3;
inline constexpr LONG DISP_CHANGE_BADFLAGS = -4;
inline constexpr LONG DISP_CHANGE_BADPARAM = -5;

// Describes mode number modeNum (0, 1, 2, ...; or ENUM_CURRENT_SETTINGS) of the
// display named deviceName (null: the default display) in *devMode. Returns
// non-zero on success, zero when there is no such mode or display.
BOOL EnumDisplaySettingsA(const char* deviceName, DWORD modeNum, DEVMODEA* devMode);

// Tests (CDS_TEST) or sets the mode that *devMode describes on the display
// it was read from (the default display for a record of its own); with
// CDS_UPDATEREGISTRY the mode is also stored so that it is set again at the
// next login, and CDS_TEST with CDS_UPDATEREGISTRY is a test alone. Returns
// one of the DISP_CHANGE_ codes:
// - DISP_CHANGE_BADFLAGS for any flag besides those two, before the record
//   is read;
// - DISP_CHANGE_BADPARAM for a null record, with which Windows puts the
//   stored mode back: this service does not;
// - DISP_CHANGE_BADMODE for a record that names no size (width and height
//   marked in dmFields, neither 0), or marks a depth of 0, or names no mode
//   the display offers. A marked rate of 0 or 1 is the display's default rate
//   for that size; a field that is not marked is the mode in force's.
// The record is only read.
LONG ChangeDisplaySettingsA(DEVMODEA* devMode, DWORD flags);
