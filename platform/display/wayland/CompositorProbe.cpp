/*
 * Picks the output protocol from the globals that the connection already holds, without asking the
 * compositor again.
 */
#include "platform/display/wayland/CompositorProbe.h"

#include <algorithm>

namespace display::wayland {

OutputProtocol OutputProtocolOf(const WaylandConnection& connection)
{
    const std::vector<Global>& globals = connection.globals();
    const bool kwin = std::any_of(globals.begin(), globals.end(), [](const Global& global) {
        return global.interface.starts_with("kde_output_device") ||
               global.interface.starts_with("kde_output_management");
    });
    // One KWin output global settles it: without kde_output_management_v2 the answer is None, even
    // if zwlr_output_manager_v1 is offered as well.
    if (kwin)
        return connection.global("kde_output_management_v2") != nullptr ? OutputProtocol::Kwin : OutputProtocol::None;
    return connection.global("zwlr_output_manager_v1") != nullptr ? OutputProtocol::Wlroots : OutputProtocol::None;
}

} // namespace display::wayland
