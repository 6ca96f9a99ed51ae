/*
 * Gives a backend without a display list of its own a list of one, named by a single query for the
 * mode in force.
 */
#include "platform/display/DisplayBackend.h"
#include "platform/display/ModeRecord.h"

namespace display {

std::vector<DisplayDevice> DisplayBackend::displays()
{
    DEVMODEA record{};
    if (!enumerate(nullptr, ENUM_CURRENT_SETTINGS, record))
        return {};
    return {DisplayDevice{.name = DeviceName(record), .connected = true, .isDefault = true}};
}

} // namespace display
