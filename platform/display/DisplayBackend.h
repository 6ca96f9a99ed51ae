#pragma once
// What stands behind EnumDisplaySettingsA and ChangeDisplaySettingsA: one
// backend for the whole process, chosen at first use, which a test may replace
// for its own scope.

#include "platform/display/DisplaySettings.h"

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    // Same contract as EnumDisplaySettingsA; devMode is never null here.
    virtual BOOL enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode) = 0;
    // Same contract as ChangeDisplaySettingsA; devMode may be null.
    virtual LONG change(DEVMODEA* devMode, DWORD flags) = 0;
};

// The backend in use: the one a ScopedDisplayBackend installed, else the
// process default (the X11 RandR display when an X server is reachable,
// otherwise a display that offers no modes).
DisplayBackend& CurrentDisplayBackend();

// Installs a backend for the lifetime of this object, then puts the previous
// one back. The backend must outlive the guard.
class ScopedDisplayBackend {
public:
    explicit ScopedDisplayBackend(DisplayBackend& backend);
    ~ScopedDisplayBackend();
    ScopedDisplayBackend(const ScopedDisplayBackend&) = delete;
    ScopedDisplayBackend& operator=(const ScopedDisplayBackend&) = delete;

private:
    DisplayBackend* previous_;
};
