#include "platform/display/DisplayBackend.h"

#include <cstring>

namespace display {

std::vector<DisplayDevice> DisplayBackend::displays()
{
    DEVMODEA record{};
    if (!enumerate(nullptr, ENUM_CURRENT_SETTINGS, record))
        return {};
    const std::size_t length = strnlen(record.dmDeviceName, sizeof record.dmDeviceName);
    return {DisplayDevice{.name = std::string(record.dmDeviceName, length), .connected = true, .isDefault = true}};
}

} // namespace display
