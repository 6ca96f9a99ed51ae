#pragma once
// KWin's output device and output management protocols: its outputs and modes
// read as plain values, and a configuration that sets one output's mode
// applied.

#include "platform/display/wayland/OutputClient.h"
#include "platform/display/wayland/WaylandConnection.h"

#include <memory>

namespace display::kde {

// The client over connection, whose compositor offers kde_output_management_v2.
// It binds nothing until its first refresh.
std::unique_ptr<wayland::OutputClient> OutputDeviceClient(std::unique_ptr<wayland::WaylandConnection> connection);

} // namespace display::kde
