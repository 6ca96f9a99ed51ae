/*
 * Checks the arguments of the two service calls and passes good ones to the backend in use; a call
 * turned away here does not cause a backend to be chosen.
 */
#include "platform/display/DisplaySettings.h"

#include "platform/display/DisplayBackend.h"

using display::CurrentDisplayBackend;

BOOL EnumDisplaySettingsA(const char* deviceName, DWORD modeNum, DEVMODEA* devMode)
{
    if (devMode == nullptr)
        return 0;
    return CurrentDisplayBackend().enumerate(deviceName, modeNum, *devMode);
}

LONG ChangeDisplaySettingsA(DEVMODEA* devMode, DWORD flags)
{
    // Flags come before the record: flags of 4 with a null record give BADFLAGS, not BADPARAM.
    if ((flags & ~(CDS_TEST | CDS_UPDATEREGISTRY)) != 0)
        return DISP_CHANGE_BADFLAGS;
    if (devMode == nullptr)
        return DISP_CHANGE_BADPARAM;
    return CurrentDisplayBackend().change(*devMode, flags);
}
