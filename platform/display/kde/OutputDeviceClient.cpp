#include "platform/display/kde/OutputDeviceClient.h"

#include "platform/display/ServerAnswerLimit.h"

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"
#include "kde-output-order-v1-client-protocol.h"

#include <wayland-client.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace display::kde {

namespace {

// The newest versions this client knows, those of Plasma 5.27: output device
// 2, which tells each output's name, and management 3. A compositor that offers
// more is bound at these; one that offers less, at what it offers. All this
// client asks is in version 1 of both.
constexpr std::uint32_t kDeviceVersion = 2;
constexpr std::uint32_t kManagementVersion = 3;
// The order of outputs, the first of which is the primary one: version 1, the
// only one.
constexpr std::uint32_t kOrderVersion = 1;

struct ModeObject {
    kde_output_device_mode_v2* proxy = nullptr;
    KdeMode mode;
    bool removed = false;
};

struct DeviceObject {
    std::uint32_t global = 0;
    std::uint32_t version = 0; // the version the registry offers
    kde_output_device_v2* proxy = nullptr;
    KdeOutput output;
    std::vector<std::unique_ptr<ModeObject>> modes;
    kde_output_device_mode_v2* current = nullptr;
    bool done = false;
    bool removed = false;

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
    static_cast<ModeObject*>(data)->removed = true;
}
const kde_output_device_mode_v2_listener kModeListener = {modeSize, modeRefresh, modePreferred, modeRemoved};

void deviceGeometry(void*, kde_output_device_v2*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t)
{
}
void deviceCurrentMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* mode)
{
    static_cast<DeviceObject*>(data)->current = mode;
}
void deviceMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* proxy)
{
    auto& device = *static_cast<DeviceObject*>(data);
    auto& mode = *device.modes.emplace_back(std::make_unique<ModeObject>());
    mode.proxy = proxy;
    kde_output_device_mode_v2_add_listener(proxy, &kModeListener, &mode);
}
void deviceDone(void* data, kde_output_device_v2*)
{
    static_cast<DeviceObject*>(data)->done = true;
}
void deviceScale(void*, kde_output_device_v2*, wl_fixed_t) {}
void ignoreString(void*, kde_output_device_v2*, const char*) {}
void ignoreUint(void*, kde_output_device_v2*, std::uint32_t) {}
void deviceEnabled(void* data, kde_output_device_v2*, std::int32_t enabled)
{
    static_cast<DeviceObject*>(data)->output.enabled = enabled != 0;
}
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

void bindDevice(wl_registry* registry, DeviceObject& device)
{
    device.proxy = static_cast<kde_output_device_v2*>(wl_registry_bind(
        registry, device.global, &kde_output_device_v2_interface, std::min(device.version, kDeviceVersion)));
    kde_output_device_v2_add_listener(device.proxy, &kDeviceListener, &device);
}

void orderOutput(void* data, kde_output_order_v1*, const char* name);
void orderDone(void* data, kde_output_order_v1*);
const kde_output_order_v1_listener kOrderListener = {orderOutput, orderDone};

} // namespace

struct OutputDeviceClient::Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    std::uint32_t managementName = 0;
    std::uint32_t managementVersion = 0;
    std::uint32_t orderName = 0;
    kde_output_management_v2* management = nullptr;
    kde_output_order_v1* order = nullptr;
    // The devices the registry offers; each is bound at the next refresh.
    std::vector<std::unique_ptr<DeviceObject>> devices;
    bool bound = false;
    std::vector<std::string> orderTold; // the order being told, until its done
    std::optional<std::string> primaryOutput;
    KdeOutputState state;
    // The objects behind state: the device at each place, and its modes at theirs.
    std::vector<DeviceObject*> shownDevices;
    std::vector<std::vector<ModeObject*>> shownModes;
    ServiceFailure failure = ServiceFailure::None;

    ~Connection()
    {
        devices.clear();
        if (order != nullptr)
            kde_output_order_v1_destroy(order);
        if (management != nullptr)
            kde_output_management_v2_destroy(management);
        if (registry != nullptr)
            wl_registry_destroy(registry);
        if (display != nullptr)
            wl_display_disconnect(display);
    }

    // Dispatches the compositor's events until done() holds, for at most the
    // answer limit; false, with failure set, when it does not.
    template <typename Done>
    bool dispatchUntil(Done done)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + ServerAnswerLimit();
        while (!done()) {
            if (wl_display_dispatch_pending(display) < 0)
                return broken(ServiceFailure::ServerGone);
            if (done())
                break;
            while (wl_display_prepare_read(display) != 0)
                if (wl_display_dispatch_pending(display) < 0)
                    return broken(ServiceFailure::ServerGone);
            if (wl_display_flush(display) < 0 && errno != EAGAIN) {
                wl_display_cancel_read(display);
                return broken(ServiceFailure::ServerGone);
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                wl_display_cancel_read(display);
                return broken(ServiceFailure::TimedOut);
            }
            pollfd fd{.fd = wl_display_get_fd(display), .events = POLLIN, .revents = 0};
            const int ready = poll(&fd, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) {
                wl_display_cancel_read(display);
                continue;
            }
            if (ready <= 0) {
                wl_display_cancel_read(display);
                return broken(ready == 0 ? ServiceFailure::TimedOut : ServiceFailure::ServerGone);
            }
            if (wl_display_read_events(display) < 0)
                return broken(ServiceFailure::ServerGone);
        }
        return true;
    }

    // A compositor that did not answer in time may answer the old request
    // later, among the answers to a new one; so the connection is not used
    // again.
    bool broken(ServiceFailure why)
    {
        failure = why;
        return false;
    }

    bool usable() const { return failure != ServiceFailure::TimedOut && failure != ServiceFailure::ServerGone; }

    bool roundTrip()
    {
        if (!usable())
            return false;
        bool answered = false;
        wl_callback* callback = wl_display_sync(display);
        static const wl_callback_listener listener = {
            [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
        wl_callback_add_listener(callback, &listener, &answered);
        const bool ok = dispatchUntil([&] { return answered; });
        wl_callback_destroy(callback);
        return ok;
    }

    void bindGlobals()
    {
        if (!bound) {
            management = static_cast<kde_output_management_v2*>(
                wl_registry_bind(registry, managementName, &kde_output_management_v2_interface,
                                 std::min(managementVersion, kManagementVersion)));
            if (orderName != 0) {
                order = static_cast<kde_output_order_v1*>(
                    wl_registry_bind(registry, orderName, &kde_output_order_v1_interface, kOrderVersion));
                kde_output_order_v1_add_listener(order, &kOrderListener, this);
            }
            bound = true;
        }
    }

    void takeState()
    {
        std::erase_if(devices, [](const std::unique_ptr<DeviceObject>& device) { return device->removed; });
        state.outputs.clear();
        state.primary = primaryOutput;
        shownDevices.clear();
        shownModes.clear();
        for (auto& device : devices) {
            // A device bound since the last round trip, not yet told whole.
            if (!device->done)
                continue;
            std::erase_if(device->modes, [&](const std::unique_ptr<ModeObject>& mode) {
                if (!mode->removed)
                    return false;
                if (device->current == mode->proxy)
                    device->current = nullptr;
                kde_output_device_mode_v2_destroy(mode->proxy);
                return true;
            });
            KdeOutput shown = device->output;
            shown.modes.clear();
            shown.currentMode.reset();
            std::vector<ModeObject*> modes;
            for (auto& mode : device->modes) {
                if (mode->proxy == device->current && device->output.enabled)
                    shown.currentMode = shown.modes.size();
                shown.modes.push_back(mode->mode);
                modes.push_back(mode.get());
            }
            state.outputs.push_back(std::move(shown));
            shownDevices.push_back(device.get());
            shownModes.push_back(std::move(modes));
        }
    }
};

namespace {

void orderOutput(void* data, kde_output_order_v1*, const char* name)
{
    static_cast<OutputDeviceClient::Connection*>(data)->orderTold.emplace_back(name);
}
void orderDone(void* data, kde_output_order_v1*)
{
    auto& connection = *static_cast<OutputDeviceClient::Connection*>(data);
    if (connection.orderTold.empty())
        connection.primaryOutput.reset();
    else
        connection.primaryOutput = connection.orderTold.front();
    connection.orderTold.clear();
}

void registryGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto& connection = *static_cast<OutputDeviceClient::Connection*>(data);
    if (std::strcmp(interface, kde_output_management_v2_interface.name) == 0) {
        connection.managementName = name;
        connection.managementVersion = version;
    } else if (std::strcmp(interface, kde_output_order_v1_interface.name) == 0) {
        connection.orderName = name;
    } else if (std::strcmp(interface, kde_output_device_v2_interface.name) == 0) {
        // Bound at once only once the client has bound its first: the probe
        // binds nothing.
        auto& device = *connection.devices.emplace_back(std::make_unique<DeviceObject>());
        device.global = name;
        device.version = version;
        if (connection.bound)
            bindDevice(registry, device);
    }
}
void registryGlobalRemove(void* data, wl_registry*, std::uint32_t name)
{
    auto& connection = *static_cast<OutputDeviceClient::Connection*>(data);
    for (auto& device : connection.devices)
        if (device->global == name)
            device->removed = true;
}
const wl_registry_listener kRegistryListener = {registryGlobal, registryGlobalRemove};

struct ConfigurationAnswer {
    bool answered = false;
    OutputDeviceClient::Answer answer = OutputDeviceClient::Answer::NoAnswer;
};
void answerWith(void* data, OutputDeviceClient::Answer answer)
{
    auto& state = *static_cast<ConfigurationAnswer*>(data);
    state.answered = true;
    state.answer = answer;
}
const kde_output_configuration_v2_listener kConfigurationListener = {
    [](void* data, kde_output_configuration_v2*) { answerWith(data, OutputDeviceClient::Answer::Applied); },
    [](void* data, kde_output_configuration_v2*) { answerWith(data, OutputDeviceClient::Answer::Failed); }};

} // namespace

std::unique_ptr<OutputDeviceClient> OutputDeviceClient::connect(ServiceFailure* why)
{
    if (why != nullptr)
        *why = ServiceFailure::NoServer;
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (socket == nullptr || *socket == '\0')
        return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = wl_display_connect(nullptr);
    if (connection->display == nullptr)
        return nullptr;
    connection->registry = wl_display_get_registry(connection->display);
    wl_registry_add_listener(connection->registry, &kRegistryListener, connection.get());
    if (!connection->roundTrip()) {
        if (why != nullptr)
            *why = connection->failure;
        return nullptr;
    }
    // A compositor without KWin's protocol is no server for this client; the
    // next candidate tells what it is.
    if (connection->managementName == 0)
        return nullptr;
    return std::unique_ptr<OutputDeviceClient>(new OutputDeviceClient(std::move(connection)));
}

OutputDeviceClient::OutputDeviceClient(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection))
{
}

OutputDeviceClient::~OutputDeviceClient() = default;

bool OutputDeviceClient::refresh()
{
    Connection& connection = *connection_;
    if (!connection.usable())
        return false;
    if (!connection.bound) {
        connection.bindGlobals();
        for (auto& device : connection.devices)
            bindDevice(connection.registry, *device);
    }
    // Each device bound tells itself whole, ending with done, within the
    // round trip.
    if (!connection.roundTrip())
        return false;
    connection.failure = ServiceFailure::None;
    connection.takeState();
    return true;
}

const KdeOutputState& OutputDeviceClient::state() const
{
    return connection_->state;
}

bool OutputDeviceClient::hasState() const
{
    return connection_->bound;
}

OutputDeviceClient::Answer OutputDeviceClient::apply(const ModeSetting& setting)
{
    Connection& connection = *connection_;
    if (!connection.usable())
        return Answer::NoAnswer;
    kde_output_configuration_v2* configuration = kde_output_management_v2_create_configuration(connection.management);
    ConfigurationAnswer answer;
    kde_output_configuration_v2_add_listener(configuration, &kConfigurationListener, &answer);
    kde_output_configuration_v2_mode(configuration, connection.shownDevices.at(setting.output)->proxy,
                                     connection.shownModes.at(setting.output).at(setting.mode)->proxy);
    kde_output_configuration_v2_apply(configuration);
    const bool answered = connection.dispatchUntil([&] { return answer.answered; });
    kde_output_configuration_v2_destroy(configuration);
    return answered ? answer.answer : Answer::NoAnswer;
}

ServiceFailure OutputDeviceClient::failure() const
{
    return connection_->failure;
}

} // namespace display::kde
