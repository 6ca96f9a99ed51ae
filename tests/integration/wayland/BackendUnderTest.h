#pragma once
// The Wayland backend a test program is built for, KWin's or wlroots'
// (TEST_OUTPUT_PROTOCOL, set where it is registered against that
// compositor's session), taken from one probe of the compositor as the
// programs take it.

#include "platform/display/DisplayBackend.h"
#include "platform/display/wayland/ProbeCompositor.h"

#include <cstdlib>
#include <memory>
#include <signal.h>

namespace wayland_test {

inline constexpr display::wayland::OutputProtocol kProtocolUnderTest =
    display::wayland::OutputProtocol::TEST_OUTPUT_PROTOCOL;

inline std::unique_ptr<display::DisplayBackend> ConnectBackendUnderTest()
{
    const std::unique_ptr<display::wayland::ProbedCompositor> compositor = display::wayland::ProbeCompositor();
    if (compositor == nullptr)
        return nullptr;
    return std::unique_ptr<display::DisplayBackend>(compositor->take(kProtocolUnderTest, {}));
}

// The test session's compositor (tools/test-kde-session, tools/test-wlroots-session).
inline pid_t CompositorPid()
{
    const char* pid = std::getenv("TEST_COMPOSITOR_PID");
    return pid != nullptr ? static_cast<pid_t>(std::atol(pid)) : 0;
}

} // namespace wayland_test
