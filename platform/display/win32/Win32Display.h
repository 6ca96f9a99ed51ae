#pragma once

#include "platform/display/DisplayBackend.h"

#include <memory>

namespace display::win32 {

// The operating system's display-settings service. It reports whole hertz
// only, and no mode ids of its own: records it fills carry no service id and
// the whole rate as their exact one. It stores a mode set with
// CDS_UPDATEREGISTRY itself, in the user's settings.
class Win32Display final : public DisplayBackend {
public:
    // Null when the service cannot tell the mode in force.
    static std::unique_ptr<Win32Display> connect();

    const char* name() const override { return "Win32"; }
    BOOL enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode) override;
    LONG change(const DEVMODEA& devMode, DWORD flags) override;
};

} // namespace display::win32
