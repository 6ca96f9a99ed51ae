#include "platform/display/wayland/ProbeCompositor.h"
#include "platform/display/wayland/WaylandModule.h"

#include <type_traits>

// The only symbol the module exports; its type is checked against the one its
// loader casts to.
extern "C" [[gnu::visibility("default")]] display::wayland::ProbedCompositor*
change_resolution_probe_wayland(display::ServiceFailure* why)
{
    return display::wayland::ProbeCompositor(why).release();
}

static_assert(std::is_same_v<decltype(&change_resolution_probe_wayland), display::wayland::ProbeEntry>);
