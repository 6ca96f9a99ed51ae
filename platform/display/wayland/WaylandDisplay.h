#pragma once
// A display backend over a Wayland compositor's output protocol: the records,
// the listing, the change and the displays, the same for every protocol; the
// protocol's own part is an OutputClient.

#include "platform/display/DisplayBackend.h"
#include "platform/display/ModeRecord.h"
#include "platform/display/autostart/StoredMode.h"
#include "platform/display/wayland/OutputClient.h"

#include <functional>
#include <memory>
#include <vector>

namespace display::wayland {

class WaylandDisplay final : public DisplayBackend {
public:
    // Run after a change applied with CDS_UPDATEREGISTRY, with the mode set;
    // false when it could not be kept for the next login.
    using KeepForLogin = std::function<bool(const autostart::StoredMode&)>;

    WaylandDisplay(std::unique_ptr<OutputClient> client, KeepForLogin keepForLogin);
    ~WaylandDisplay() override;

    const char* name() const override { return client_->name(); }
    BOOL enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode) override;
    LONG change(const DEVMODEA& devMode, DWORD flags) override;
    ServiceFailure failure() const override { return client_->failure(); }
    // The outputs, in the compositor's order, each connected: both protocols
    // list only outputs with a monitor behind them, enabled or not.
    std::vector<DisplayDevice> displays() override;

private:
    // Reads the outputs, and works out each one's records once for what that
    // reading told: a listing's walk takes them from there, one mode a call.
    bool refresh();
    std::optional<std::size_t> outputFor(const char* deviceName, DWORD outputId) const;
    // One try of the change; empty when the compositor cancelled it.
    std::optional<LONG> tryChange(const DEVMODEA& devMode, bool testOnly, autostart::StoredMode& stored);

    std::unique_ptr<OutputClient> client_;
    KeepForLogin keepForLogin_;
    // RecordModesOf each output of client_->state(), in its order.
    std::vector<OutputModes> records_;
};

} // namespace display::wayland
