/*
 * Connects to the compositor, notes which output protocol it offers, and keeps the connection
 * until a backend claims it. take() passes the connection on to the KWin or wlroots backend, so it
 * can succeed only once; asked for another protocol, it returns null and keeps the connection for
 * a later call.
 */
#include "platform/display/wayland/ProbeCompositor.h"

#include "platform/display/kde/KwinDisplay.h"
#include "platform/display/wayland/CompositorProbe.h"
#include "platform/display/wlroots/WlrootsDisplay.h"

namespace display::wayland {

namespace {

class Probed final : public ProbedCompositor {
public:
    explicit Probed(std::unique_ptr<WaylandConnection> connection)
        : protocol_(OutputProtocolOf(*connection))
        , connection_(std::move(connection))
    {
    }

    OutputProtocol protocol() const override { return protocol_; }

    DisplayBackend* take(OutputProtocol protocol, const LoginStore& loginStore) override
    {
        if (protocol != protocol_ || connection_ == nullptr)
            return nullptr;
        switch (protocol_) {
        // release() leaves the caller to own the backend, as take() returns a plain pointer.
        case OutputProtocol::Kwin: return kde::KwinDisplay(std::move(connection_), loginStore.forget).release();
        case OutputProtocol::Wlroots:
            return wlroots::WlrootsDisplay(std::move(connection_), loginStore.store).release();
        case OutputProtocol::None: break;
        }
        return nullptr;
    }

private:
    // Must stay declared before connection_: members are initialised in this order, and the
    // constructor reads the connection before moving it.
    OutputProtocol protocol_;
    std::unique_ptr<WaylandConnection> connection_;
};

} // namespace

std::unique_ptr<ProbedCompositor> ProbeCompositor(ServiceFailure* why)
{
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::connect(why);
    if (connection == nullptr)
        return nullptr;
    return std::make_unique<Probed>(std::move(connection));
}

} // namespace display::wayland
