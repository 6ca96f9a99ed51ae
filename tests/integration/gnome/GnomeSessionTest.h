#pragma once
// What the GNOME integration tests share: records of the default display as
// the backend lists them, and the compositor of the test session
// (tools/test-gnome-session).

#include "platform/display/DisplaySettings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace gnome_session {

inline std::vector<DEVMODEA> ListedModes()
{
    std::vector<DEVMODEA> modes;
    for (DEVMODEA record{}; EnumDisplaySettingsA(nullptr, static_cast<DWORD>(modes.size()), &record); record = {})
        modes.push_back(record);
    return modes;
}

inline DEVMODEA ModeInForce()
{
    DEVMODEA record{};
    EXPECT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &record));
    return record;
}

// The compositor's process; 0 outside a test session.
inline pid_t CompositorPid()
{
    const char* pid = std::getenv("TEST_COMPOSITOR_PID");
    return pid != nullptr ? static_cast<pid_t>(std::atol(pid)) : 0;
}

} // namespace gnome_session
