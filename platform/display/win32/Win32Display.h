#pragma once

#include "platform/display/DisplayBackend.h"

#include <memory>
#include <optional>
#include <string>

namespace display::win32 {

// The operating system's display-settings service. It reports whole hertz
// only, and no mode ids of its own: records it fills carry no service mode id
// and the whole rate as their exact one; a record read from a named display
// keeps that display's number, and is set on that display. It stores a mode set with
// CDS_UPDATEREGISTRY itself, in the user's settings.
class Win32Display final : public DisplayBackend {
public:
    // Null when the service cannot tell the mode in force; then why, if
    // given, is NoServer.
    static std::unique_ptr<Win32Display> connect(ServiceFailure* why = nullptr);

    const char* name() const override { return "Win32"; }
    BOOL enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode) override;
    LONG change(const DEVMODEA& devMode, DWORD flags) override;
    // The operating system's display devices; one is connected when it is
    // part of the desktop, and the default one is the primary display.
    std::vector<DisplayDevice> displays() override;

    // The display a query read: the device name it was asked with, and the
    // display's number among the display devices, from 1 (0 for the
    // default display), and its name.
    struct QueriedDisplay {
        std::string asked;
        DWORD number = 0;
        std::string name;
    };

private:
    std::optional<QueriedDisplay> queried_;
};

} // namespace display::win32
