/*
 * Puts the KWin output client behind the general Wayland display backend, once the probe has found
 * KWin's protocol on the connection.
 */
#include "platform/display/kde/KwinDisplay.h"

#include "platform/display/kde/OutputDeviceClient.h"
#include "platform/display/wayland/CompositorProbe.h"
#include "platform/display/wayland/WaylandDisplay.h"

namespace display::kde {

std::unique_ptr<DisplayBackend> KwinDisplay(std::unique_ptr<wayland::WaylandConnection> connection,
                                            AfterStoredChange afterStoredChange)
{
    return std::make_unique<wayland::WaylandDisplay>(
        OutputDeviceClient(std::move(connection)),
        [afterStoredChange = std::move(afterStoredChange)](const autostart::StoredMode&) {
            // Calling an empty std::function throws, and ConnectKwin's default argument is an
            // empty one.
            if (afterStoredChange)
                afterStoredChange();
            return true;
        });
}

std::unique_ptr<DisplayBackend> ConnectKwin(AfterStoredChange afterStoredChange, ServiceFailure* why)
{
    std::unique_ptr<wayland::WaylandConnection> connection = wayland::WaylandConnection::connect(why);
    // The null test must come first, as the probe is given the connection itself. On a mismatch
    // the connection is closed when its owner goes out of scope.
    if (connection == nullptr || wayland::OutputProtocolOf(*connection) != wayland::OutputProtocol::Kwin)
        return nullptr;
    return KwinDisplay(std::move(connection), std::move(afterStoredChange));
}

} // namespace display::kde
