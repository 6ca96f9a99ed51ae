/*
 * Joins the output management client to the shared Wayland display backend. ConnectWlroots opens a
 * connection, asks which output protocol its compositor speaks and passes ownership down through
 * the client into the backend.
 */
#include "platform/display/wlroots/WlrootsDisplay.h"

#include "platform/display/wayland/CompositorProbe.h"
#include "platform/display/wayland/WaylandDisplay.h"
#include "platform/display/wlroots/OutputManagerClient.h"

namespace display::wlroots {

std::unique_ptr<DisplayBackend> WlrootsDisplay(std::unique_ptr<wayland::WaylandConnection> connection,
                                               StoreForLogin storeForLogin)
{
    return std::make_unique<wayland::WaylandDisplay>(OutputManagerClient(std::move(connection)),
                                                     std::move(storeForLogin));
}

std::unique_ptr<DisplayBackend> ConnectWlroots(StoreForLogin storeForLogin, ServiceFailure* why)
{
    std::unique_ptr<wayland::WaylandConnection> connection = wayland::WaylandConnection::connect(why);
    // The null test comes first because the probe needs a live connection. One that speaks another
    // protocol is released on return.
    if (connection == nullptr || wayland::OutputProtocolOf(*connection) != wayland::OutputProtocol::Wlroots)
        return nullptr;
    return WlrootsDisplay(std::move(connection), std::move(storeForLogin));
}

} // namespace display::wlroots
