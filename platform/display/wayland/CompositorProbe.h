#pragma once
// Which output protocol the compositor of a connection offers, told by the
// registry that its connect read: one connection and one round trip serve
// every Wayland backend's choice.

#include "platform/display/wayland/OutputProtocol.h"
#include "platform/display/wayland/WaylandConnection.h"

namespace display::wayland {

OutputProtocol OutputProtocolOf(const WaylandConnection& connection);

} // namespace display::wayland
