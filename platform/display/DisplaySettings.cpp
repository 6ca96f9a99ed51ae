#include "platform/display/DisplaySettings.h"

#include "platform/display/DisplayBackend.h"

BOOL EnumDisplaySettingsA(const char* deviceName, DWORD modeNum, DEVMODEA* devMode)
{
    if (devMode == nullptr)
        return 0;
    return CurrentDisplayBackend().enumerate(deviceName, modeNum, *devMode);
}

LONG ChangeDisplaySettingsA(DEVMODEA* devMode, DWORD flags)
{
    return CurrentDisplayBackend().change(devMode, flags);
}
