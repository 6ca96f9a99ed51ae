#pragma once
// The module's entry, for the tests that link the backends themselves.

#include "platform/display/wayland/WaylandModule.h"

#include <memory>

namespace display::wayland {

std::unique_ptr<ProbedCompositor> ProbeCompositor(ServiceFailure* why = nullptr);

} // namespace display::wayland
