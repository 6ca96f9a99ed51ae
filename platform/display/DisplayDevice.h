#pragma once
// One display of the display-settings service: an output that a monitor is
// or may be plugged into.

#include <string>

namespace display {

struct DisplayDevice {
    // What EnumDisplaySettingsA takes as the device name of this display.
    std::string name;
    // A monitor is plugged in.
    bool connected = false;
    // The display that a null device name stands for.
    bool isDefault = false;

    bool operator==(const DisplayDevice&) const = default;
};

} // namespace display
