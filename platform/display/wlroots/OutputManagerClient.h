#pragma once
// A wlroots compositor's output management: its heads and modes read as plain
// values, and a configuration of every head tested or applied.

#include "platform/display/wayland/OutputClient.h"
#include "platform/display/wayland/WaylandConnection.h"

#include <memory>

namespace display::wlroots {

// The client over connection, whose compositor offers zwlr_output_manager_v1.
// It binds the manager at once; the heads come with the first refresh.
std::unique_ptr<wayland::OutputClient> OutputManagerClient(std::unique_ptr<wayland::WaylandConnection> connection);

} // namespace display::wlroots
