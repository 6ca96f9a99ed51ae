#pragma once
// The GNOME backend as the programs load it: a module of its own, so that
// GLib's libraries are mapped only in a process that tries GNOME. The module
// holds one entry, looked up by this name, of this type.

#include "platform/display/DisplayBackend.h"
#include "platform/display/ServiceFailure.h"

#include <functional>

namespace display::gnome {

// MutterDisplay::connect, with the backend's ownership passed to the caller;
// null when the service is not there, and why where it can tell.
using ConnectEntry = DisplayBackend* (*)(std::function<void()> afterStoredChange, ServiceFailure* why);
inline constexpr char kConnectEntryName[] = "change_resolution_connect_gnome";

} // namespace display::gnome
