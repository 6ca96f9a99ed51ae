#pragma once
// The service's messages as GLib values: GetCurrentState's reply read into a
// MutterState, and ApplyMonitorsConfig's arguments built from a configuration.
// Only the GNOME backend and its tests include this header.

#include "platform/display/gnome/MutterState.h"

#include <glib.h>

#include <optional>

namespace display::gnome {

// The reply's type, as the service declares it.
inline constexpr char kCurrentStateType[] = "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})";

// The state a GetCurrentState reply tells; empty when the reply has another type.
std::optional<MutterState> ReadMutterState(GVariant* reply);

// The arguments of ApplyMonitorsConfig, of type (uua(iiduba(ssa{sv}))a{sv}),
// as a floating reference.
GVariant* ApplyArguments(std::uint32_t serial, ApplyMethod method, const MonitorsConfig& config);

} // namespace display::gnome
