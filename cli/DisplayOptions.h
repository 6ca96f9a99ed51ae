#pragma once
// The options that pick a display and the output's form, which several
// commands take: --display NAME (or --display=NAME) and --json.

#include "cli/Command.h"

#include <optional>
#include <string>
#include <vector>

namespace changeres {

struct DisplayOptions {
    std::optional<std::string> display; // empty: the default display
    bool json = false;

    // What EnumDisplaySettingsA takes as the device name.
    const char* deviceName() const { return display ? display->c_str() : nullptr; }
};

struct DisplayOptionsAllowed {
    bool display = true;
    bool json = true;
};

// Takes those options out of arguments, up to a "--" that ends the options,
// which stays. The status to end with when the command line is wrong, else
// empty.
std::optional<int> TakeDisplayOptions(Command& command, std::vector<std::string>& arguments, DisplayOptions& options,
                                      DisplayOptionsAllowed allowed = {});

// The status to end with when the display that options name is not one that
// the service lists, else empty.
std::optional<int> NeedNamedDisplay(Command& command, const DisplayOptions& options);

} // namespace changeres
