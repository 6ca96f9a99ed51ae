/*
 * Speaks KWin's output protocols over one Wayland connection and presents the outputs as an
 * OutputClient. The constructor only notes which devices the registry offers; the first refresh
 * binds them, and listener callbacks fill the device and mode records during the round trip.
 * takeState then copies the finished devices into state_ and rebuilds the lists that lead from a
 * place in it back to the protocol objects, which set uses. Removal callbacks only mark an object,
 * and takeState frees it later. A set must therefore follow a successful refresh.
 */
#include "platform/display/kde/OutputDeviceClient.h"

#include "platform/display/wayland/ConfigurationAnswer.h"

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"
#include "kde-output-order-v1-client-protocol.h"

#include <algorithm>
#include <cstring>

namespace display::kde {

namespace {

using wayland::answerWith;
using wayland::ConfigurationAnswer;
using wayland::Global;
using wayland::OutputClient;
using wayland::WaylandMode;
using wayland::WaylandOutput;
using wayland::WaylandOutputState;

// The newest versions this client knows, those of Plasma 5.27: output device
// 2, which tells each output's name, and management 3. A compositor that offers
// more is bound at these; one that offers less, at what it offers. All this
// client asks is in version 1 of both.
constexpr std::uint32_t kDeviceVersion = 2;
constexpr std::uint32_t kManagementVersion = 3;
// The order of outputs, the first of which is the primary one: version 1, the
// only one.
constexpr std::uint32_t kOrderVersion = 1;

// A mode's proxy and what its events have told so far. Its address is the listener's data, so it
// is held by pointer and stays put when the list of modes grows.
struct ModeObject {
    kde_output_device_mode_v2* proxy = nullptr;
    WaylandMode mode;
    bool removed = false;
};

// One output device, from its announcement to its removal. proxy is null until bindDevice runs.
// The modes gather in the list of objects here, while output.modes and output.currentMode are
// filled only in the copy that takeState makes.
struct DeviceObject {
    std::uint32_t global = 0;
    std::uint32_t version = 0; // the version the registry offers
    kde_output_device_v2* proxy = nullptr;
    WaylandOutput output;
    std::vector<std::unique_ptr<ModeObject>> modes;
    kde_output_device_mode_v2* current = nullptr;
    bool done = false;
    bool removed = false;

    // The compositor's events create the mode proxies, but the client owns them and must destroy
    // each one. A device that was never bound has no proxy and no modes.
    ~DeviceObject()
    {
        for (auto& mode : modes)
            kde_output_device_mode_v2_destroy(mode->proxy);
        if (proxy != nullptr)
            kde_output_device_v2_destroy(proxy);
    }
};

void modeSize(void* data, kde_output_device_mode_v2*, std::int32_t width, std::int32_t height)
{
    static_cast<ModeObject*>(data)->mode.width = width;
    static_cast<ModeObject*>(data)->mode.height = height;
}
void modeRefresh(void* data, kde_output_device_mode_v2*, std::int32_t milliHz)
{
    static_cast<ModeObject*>(data)->mode.milliHz = milliHz;
}
void modePreferred(void* data, kde_output_device_mode_v2*)
{
    static_cast<ModeObject*>(data)->mode.preferred = true;
}
void modeRemoved(void* data, kde_output_device_mode_v2*)
{
    // The proxy lives on until takeState, which also clears current if it points at this mode.
    static_cast<ModeObject*>(data)->removed = true;
}
// The entries go by position and must keep the protocol's order of events: size, refresh,
// preferred, removed.
const kde_output_device_mode_v2_listener kModeListener = {modeSize, modeRefresh, modePreferred, modeRemoved};

// Events of no interest still need a handler, because libwayland aborts the process when an event
// arrives whose listener entry is null. Raising kDeviceVersion means adding handlers for the
// events the newer version brings.
void deviceGeometry(void*, kde_output_device_v2*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t)
{
}
void deviceCurrentMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* mode)
{
    // The proxy is kept rather than a place in the list, since places shift when modes are
    // removed.
    static_cast<DeviceObject*>(data)->current = mode;
}
// The event brings a bare new object whose size and rate follow as events of its own. The listener
// has to be attached here, before those are dispatched, or they would be lost.
void deviceMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* proxy)
{
    auto& device = *static_cast<DeviceObject*>(data);
    auto& mode = *device.modes.emplace_back(std::make_unique<ModeObject>());
    mode.proxy = proxy;
    kde_output_device_mode_v2_add_listener(proxy, &kModeListener, &mode);
}
void deviceDone(void* data, kde_output_device_v2*)
{
    // Set once and never cleared: a device that has been told whole stays in the state while later
    // changes to it arrive.
    static_cast<DeviceObject*>(data)->done = true;
}
void deviceScale(void*, kde_output_device_v2*, wl_fixed_t) {}
void ignoreString(void*, kde_output_device_v2*, const char*) {}
void ignoreUint(void*, kde_output_device_v2*, std::uint32_t) {}
void deviceEnabled(void* data, kde_output_device_v2*, std::int32_t enabled)
{
    static_cast<DeviceObject*>(data)->output.enabled = enabled != 0;
}
// Sent from version 2 of the device on; with a compositor that offers only version 1 the name
// stays empty.
void deviceName(void* data, kde_output_device_v2*, const char* name)
{
    static_cast<DeviceObject*>(data)->output.name = name;
}
const kde_output_device_v2_listener kDeviceListener = {.geometry = deviceGeometry,
                                                       .current_mode = deviceCurrentMode,
                                                       .mode = deviceMode,
                                                       .done = deviceDone,
                                                       .scale = deviceScale,
                                                       .edid = ignoreString,
                                                       .enabled = deviceEnabled,
                                                       .uuid = ignoreString,
                                                       .serial_number = ignoreString,
                                                       .eisa_id = ignoreString,
                                                       .capabilities = ignoreUint,
                                                       .overscan = ignoreUint,
                                                       .vrr_policy = ignoreUint,
                                                       .rgb_range = ignoreUint,
                                                       .name = deviceName};

// KWin's failed tells no reason, so it is no proof that the mode is bad.
const kde_output_configuration_v2_listener kConfigurationListener = {
    [](void* data, kde_output_configuration_v2*) { answerWith(data, OutputClient::Answer::Succeeded); },
    [](void* data, kde_output_configuration_v2*) { answerWith(data, OutputClient::Answer::Failed); }};

class DeviceClient final : public OutputClient {
public:
    explicit DeviceClient(std::unique_ptr<wayland::WaylandConnection> connection)
        : connection_(std::move(connection))
    {
        // Globals announced before this object existed take the same path as those that come later
        // through globalAdded.
        for (const Global& global : connection_->globals())
            added(global);
        connection_->globalAdded = [this](const Global& global) { added(global); };
        // A removal tells only the global's number, whatever its interface, so no match means it
        // was not an output. The device is kept for now because shownDevices_ may still point at
        // it.
        connection_->globalRemoved = [this](std::uint32_t name) {
            for (auto& device : devices_)
                if (device->global == name)
                    device->removed = true;
        };
    }

    ~DeviceClient() override
    {
        devices_.clear();
        // Both pointers are null when no refresh ever bound them, and order_ also when the
        // compositor offers no output order.
        if (order_ != nullptr)
            kde_output_order_v1_destroy(order_);
        if (management_ != nullptr)
            kde_output_management_v2_destroy(management_);
    }

    // The connection's callbacks and the order listener hold this object's address, so it must not
    // be copied.
    DeviceClient(const DeviceClient&) = delete;
    DeviceClient& operator=(const DeviceClient&) = delete;

    const char* name() const override { return "KWin"; }

    // The first refresh binds the management, the order and the devices; each
    // device bound tells itself whole, ending with done, within the round trip.
    bool refresh() override
    {
        if (!connection_->usable())
            return false;
        if (!bound_ && !bind())
            return false;
        // When the round trip fails, takeState does not run and state_ stays as the last good
        // refresh left it.
        if (!connection_->roundTrip())
            return false;
        connection_->served();
        takeState();
        return true;
    }

    bool hasState() const override { return bound_; }
    const WaylandOutputState& state() const override { return state_; }
    ServiceFailure failure() const override { return connection_->failure(); }

    // The protocols have no test that applies nothing: a test is what
    // CanSetMode checked. A set names that output's mode alone.
    Answer set(std::size_t output, std::size_t mode, bool testOnly) override
    {
        if (testOnly)
            return Answer::Succeeded;
        if (!connection_->usable())
            return Answer::NoAnswer;
        kde_output_configuration_v2* configuration = kde_output_management_v2_create_configuration(management_);
        ConfigurationAnswer answer;
        kde_output_configuration_v2_add_listener(configuration, &kConfigurationListener, &answer);
        // The places are those of the latest takeState, and a refresh in between may renumber
        // them. A place that is not there throws std::out_of_range.
        kde_output_configuration_v2_mode(configuration, shownDevices_.at(output)->proxy,
                                         shownModes_.at(output).at(mode)->proxy);
        // The mode request only notes the choice in the configuration; the compositor acts on it
        // at apply.
        kde_output_configuration_v2_apply(configuration);
        const bool answered = connection_->dispatchUntil([&] { return answer.answered; });
        // Destroyed whether or not an answer came, because the listener writes into the local
        // answer: an event dispatched after the return would write to a dead stack frame.
        kde_output_configuration_v2_destroy(configuration);
        return answered ? answer.answer : Answer::NoAnswer;
    }

private:
    static void orderOutput(void* data, kde_output_order_v1*, const char* name)
    {
        static_cast<DeviceClient*>(data)->orderTold_.emplace_back(name);
    }
    static void orderDone(void* data, kde_output_order_v1*)
    {
        auto& client = *static_cast<DeviceClient*>(data);
        // The primary output changes only when an order is complete, never halfway through one.
        // The names DP-1 and HDMI-A-1 followed by done make DP-1 primary; a done without names
        // leaves none.
        if (client.orderTold_.empty())
            client.primaryOutput_.reset();
        else
            client.primaryOutput_ = client.orderTold_.front();
        // Without this the next order would be appended, and the front would remain the first name
        // ever told.
        client.orderTold_.clear();
    }

    void added(const Global& global)
    {
        // A device is bound at once only once the client has bound its first:
        // the probe binds nothing.
        if (global.interface == kde_output_device_v2_interface.name) {
            auto& device = *devices_.emplace_back(std::make_unique<DeviceObject>());
            device.global = global.name;
            device.version = global.version;
            if (bound_)
                bindDevice(device);
        }
    }

    void bindDevice(DeviceObject& device)
    {
        // Binding a version above the offered one is a protocol error that ends the connection, so
        // the smaller is taken: an offer of 1 is bound at 1, an offer of 6 at 2.
        device.proxy = static_cast<kde_output_device_v2*>(wl_registry_bind(connection_->registry(), device.global,
                                                                           &kde_output_device_v2_interface,
                                                                           std::min(device.version, kDeviceVersion)));
        kde_output_device_v2_add_listener(device.proxy, &kDeviceListener, &device);
    }

    bool bind()
    {
        const Global* management = connection_->global(kde_output_management_v2_interface.name);
        // Taken away since the probe saw it: KWin's outputs cannot be set any more.
        if (management == nullptr)
            return connection_->fail(ServiceFailure::ServerGone);
        management_ = static_cast<kde_output_management_v2*>(
            wl_registry_bind(connection_->registry(), management->name, &kde_output_management_v2_interface,
                             std::min(management->version, kManagementVersion)));
        // The order is optional: without it primaryOutput_ stays empty and binding goes on.
        if (const Global* order = connection_->global(kde_output_order_v1_interface.name)) {
            order_ = static_cast<kde_output_order_v1*>(
                wl_registry_bind(connection_->registry(), order->name, &kde_output_order_v1_interface, kOrderVersion));
            // Static because libwayland keeps the pointer to the listener and does not copy it.
            static const kde_output_order_v1_listener listener = {orderOutput, orderDone};
            kde_output_order_v1_add_listener(order_, &listener, this);
        }
        for (auto& device : devices_)
            bindDevice(*device);
        // Set after the loop, so each device is bound once: those already noted by the loop, later
        // ones by added as they are announced.
        bound_ = true;
        return true;
    }

    void takeState()
    {
        // From here until the two lists are cleared below, shownDevices_ and shownModes_ may hold
        // dangling pointers, so nothing may read them in between.
        std::erase_if(devices_, [](const std::unique_ptr<DeviceObject>& device) { return device->removed; });
        state_.outputs.clear();
        state_.primary = primaryOutput_;
        shownDevices_.clear();
        shownModes_.clear();
        for (auto& device : devices_) {
            // A device bound since the last round trip, not yet told whole.
            if (!device->done)
                continue;
            std::erase_if(device->modes, [&](const std::unique_ptr<ModeObject>& mode) {
                if (!mode->removed)
                    return false;
                // Cleared along with the proxy, since a mode created later could get the same
                // address and be mistaken for the current one.
                if (device->current == mode->proxy)
                    device->current = nullptr;
                kde_output_device_mode_v2_destroy(mode->proxy);
                return true;
            });
            WaylandOutput shown = device->output;
            shown.modes.clear();
            shown.currentMode.reset();
            std::vector<ModeObject*> modes;
            for (auto& mode : device->modes) {
                // The size before the push is the place this mode is about to take: with two modes
                // listed already, it is 2. A disabled output gets no current mode, even if the
                // compositor told one.
                if (mode->proxy == device->current && device->output.enabled)
                    shown.currentMode = shown.modes.size();
                shown.modes.push_back(mode->mode);
                modes.push_back(mode.get());
            }
            // The three lists grow together, so one index means the same output in each. If the
            // first device is not done yet, the second stands at place 0 in all of them.
            state_.outputs.push_back(std::move(shown));
            shownDevices_.push_back(device.get());
            shownModes_.push_back(std::move(modes));
        }
    }

    // First, so that it is disconnected after every object on it is destroyed.
    std::unique_ptr<wayland::WaylandConnection> connection_;
    kde_output_management_v2* management_ = nullptr;
    kde_output_order_v1* order_ = nullptr;
    // The devices the registry offers; each is bound at the first refresh.
    std::vector<std::unique_ptr<DeviceObject>> devices_;
    bool bound_ = false;
    std::vector<std::string> orderTold_; // the order being told, until its done
    // The first name of the last complete order; takeState copies it into state_, so a change
    // shows only after the next refresh.
    std::optional<std::string> primaryOutput_;
    WaylandOutputState state_;
    // The objects behind state_: the device at each place, and its modes at theirs.
    std::vector<DeviceObject*> shownDevices_;
    // These pointers are borrowed from devices_ and hold only until the next takeState.
    std::vector<std::vector<ModeObject*>> shownModes_;
};

} // namespace

// The connection must not be null, as the constructor reads its globals at once. Nothing is bound
// yet, so the state is empty until the first refresh.
std::unique_ptr<OutputClient> OutputDeviceClient(std::unique_ptr<wayland::WaylandConnection> connection)
{
    return std::make_unique<DeviceClient>(std::move(connection));
}

} // namespace display::kde
