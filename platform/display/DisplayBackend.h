#pragma once
// What stands behind EnumDisplaySettingsA and ChangeDisplaySettingsA: one
// backend for the whole process, chosen at first use, which a test may replace
// for its own scope.

#include "platform/display/DisplayDevice.h"
#include "platform/display/DisplaySettings.h"
#include "platform/display/ServiceFailure.h"

#include <chrono>
#include <vector>

namespace display {

// One way of reaching a display's modes. The service's free functions check
// their arguments before they call a backend, so a backend is always handed a
// record, and only the flags it knows.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    // A short name for messages: "RandR", "in-memory", "none".
    virtual const char* name() const = 0;
    // EnumDisplaySettingsA for a record that is there.
    virtual BOOL enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode) = 0;
    // ChangeDisplaySettingsA for a record that is there and flags that hold
    // nothing but CDS_TEST and CDS_UPDATEREGISTRY.
    virtual LONG change(const DEVMODEA& devMode, DWORD flags) = 0;
    // What kept this backend from serving its last call; None when it served.
    virtual ServiceFailure failure() const { return ServiceFailure::None; }
    // After the last change that was set and stored: how long the desktop
    // gives its user to keep it before it puts the previous mode back, storing
    // the new one only once kept; zero when the change holds as set.
    virtual std::chrono::seconds revertsUnlessKeptWithin() const { return std::chrono::seconds::zero(); }
    // The displays, in the backend's own order. Unless a backend knows
    // better, the default display alone, named as its mode in force names it;
    // none when that cannot be read.
    virtual std::vector<DisplayDevice> displays();
};

// The displays of the backend in use, in its own order.
std::vector<DisplayDevice> ListDisplays();

// revertsUnlessKeptWithin() of the backend in use.
std::chrono::seconds ChangeRevertsUnlessKeptWithin();

// The backend in use: the one a ScopedDisplayBackend installed, else the
// process default, chosen once from this platform's backends
// (PlatformDisplayBackends.h).
DisplayBackend& CurrentDisplayBackend();

// Starts choosing the process default on a thread of its own, for a process
// that has other work to do meanwhile; the first call that needs it waits for
// the choice. The environment must not change while the choice runs: the
// backends read it. Does nothing once the choice is made or begun.
void BeginChoosingDisplayBackend();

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

} // namespace display
