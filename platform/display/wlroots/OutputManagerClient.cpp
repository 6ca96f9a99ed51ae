#include "platform/display/wlroots/OutputManagerClient.h"

#include "platform/display/ServerAnswerLimit.h"

#include "wlr-output-management-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace display::wlroots {

namespace {

// Version 1 has all this client asks and tells, and every compositor that
// offers the protocol offers it: wlroots 0.15 offers 2, 0.18 offers 4.
constexpr std::uint32_t kManagerVersion = 1;

// Where KWin's own output protocols are offered, they set its outputs.
bool isKwinProtocol(std::string_view interface)
{
    return interface.starts_with("kde_output_device") || interface.starts_with("kde_output_management");
}

struct ModeObject {
    zwlr_output_mode_v1* proxy = nullptr;
    WlrMode mode;
    bool finished = false;
};

struct HeadObject {
    zwlr_output_head_v1* proxy = nullptr;
    WlrHead head;
    std::vector<std::unique_ptr<ModeObject>> modes;
    zwlr_output_mode_v1* current = nullptr;
    bool finished = false;
};

void ignoreString(void*, zwlr_output_head_v1*, const char*) {}

void modeSize(void* data, zwlr_output_mode_v1*, std::int32_t width, std::int32_t height)
{
    static_cast<ModeObject*>(data)->mode.width = width;
    static_cast<ModeObject*>(data)->mode.height = height;
}
void modeRefresh(void* data, zwlr_output_mode_v1*, std::int32_t milliHz)
{
    static_cast<ModeObject*>(data)->mode.milliHz = milliHz;
}
void modePreferred(void* data, zwlr_output_mode_v1*)
{
    static_cast<ModeObject*>(data)->mode.preferred = true;
}
void modeFinished(void* data, zwlr_output_mode_v1*)
{
    static_cast<ModeObject*>(data)->finished = true;
}
const zwlr_output_mode_v1_listener kModeListener = {modeSize, modeRefresh, modePreferred, modeFinished};

void headName(void* data, zwlr_output_head_v1*, const char* name)
{
    static_cast<HeadObject*>(data)->head.name = name;
}
void headPhysicalSize(void*, zwlr_output_head_v1*, std::int32_t, std::int32_t) {}
void headMode(void* data, zwlr_output_head_v1*, zwlr_output_mode_v1* proxy)
{
    auto& head = *static_cast<HeadObject*>(data);
    auto& mode = *head.modes.emplace_back(std::make_unique<ModeObject>());
    mode.proxy = proxy;
    zwlr_output_mode_v1_add_listener(proxy, &kModeListener, &mode);
}
void headEnabled(void* data, zwlr_output_head_v1*, std::int32_t enabled)
{
    static_cast<HeadObject*>(data)->head.enabled = enabled != 0;
}
void headCurrentMode(void* data, zwlr_output_head_v1*, zwlr_output_mode_v1* mode)
{
    static_cast<HeadObject*>(data)->current = mode;
}
void headPosition(void* data, zwlr_output_head_v1*, std::int32_t x, std::int32_t y)
{
    static_cast<HeadObject*>(data)->head.x = x;
    static_cast<HeadObject*>(data)->head.y = y;
}
void headTransform(void* data, zwlr_output_head_v1*, std::int32_t transform)
{
    static_cast<HeadObject*>(data)->head.transform = transform;
}
void headScale(void* data, zwlr_output_head_v1*, wl_fixed_t scale)
{
    static_cast<HeadObject*>(data)->head.scale = scale;
}
void headFinished(void* data, zwlr_output_head_v1*)
{
    static_cast<HeadObject*>(data)->finished = true;
}
void headAdaptiveSync(void*, zwlr_output_head_v1*, std::uint32_t) {}
const zwlr_output_head_v1_listener kHeadListener = {.name = headName,
                                                    .description = ignoreString,
                                                    .physical_size = headPhysicalSize,
                                                    .mode = headMode,
                                                    .enabled = headEnabled,
                                                    .current_mode = headCurrentMode,
                                                    .position = headPosition,
                                                    .transform = headTransform,
                                                    .scale = headScale,
                                                    .finished = headFinished,
                                                    .make = ignoreString,
                                                    .model = ignoreString,
                                                    .serial_number = ignoreString,
                                                    .adaptive_sync = headAdaptiveSync};

} // namespace

struct OutputManagerClient::Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    zwlr_output_manager_v1* manager = nullptr;
    std::uint32_t managerName = 0;
    bool kwin = false;
    std::vector<std::unique_ptr<HeadObject>> heads;
    std::uint32_t serial = 0;
    bool done = false;
    WlrOutputState state;
    // The objects behind state: the head at each place, and its modes at theirs.
    std::vector<HeadObject*> shownHeads;
    std::vector<std::vector<ModeObject*>> shownModes;
    ServiceFailure failure = ServiceFailure::None;

    ~Connection()
    {
        for (auto& head : heads) {
            for (auto& mode : head->modes)
                zwlr_output_mode_v1_destroy(mode->proxy);
            zwlr_output_head_v1_destroy(head->proxy);
        }
        if (manager != nullptr)
            zwlr_output_manager_v1_destroy(manager);
        if (registry != nullptr)
            wl_registry_destroy(registry);
        if (display != nullptr)
            wl_display_disconnect(display);
    }

    // Dispatches the compositor's events until *flag is set, for at most the
    // answer limit; false, with failure set, when it is not.
    bool dispatchUntil(const bool& flag)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + ServerAnswerLimit();
        while (!flag) {
            if (wl_display_dispatch_pending(display) < 0)
                return broken(ServiceFailure::ServerGone);
            if (flag)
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
    // later, among the answers to a new one; so, as RandR does with a stalled
    // server, the connection is not used again.
    bool broken(ServiceFailure why)
    {
        failure = why;
        return false;
    }

    bool roundTrip()
    {
        if (failure == ServiceFailure::TimedOut || failure == ServiceFailure::ServerGone)
            return false;
        bool answered = false;
        wl_callback* callback = wl_display_sync(display);
        static const wl_callback_listener listener = {
            [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
        wl_callback_add_listener(callback, &listener, &answered);
        const bool ok = dispatchUntil(answered);
        wl_callback_destroy(callback);
        return ok;
    }

    void takeState()
    {
        std::erase_if(heads, [](const std::unique_ptr<HeadObject>& head) {
            if (!head->finished)
                return false;
            for (auto& mode : head->modes)
                zwlr_output_mode_v1_destroy(mode->proxy);
            zwlr_output_head_v1_destroy(head->proxy);
            return true;
        });
        state.heads.clear();
        shownHeads.clear();
        shownModes.clear();
        for (auto& head : heads) {
            std::erase_if(head->modes, [&](const std::unique_ptr<ModeObject>& mode) {
                if (!mode->finished)
                    return false;
                if (head->current == mode->proxy)
                    head->current = nullptr;
                zwlr_output_mode_v1_destroy(mode->proxy);
                return true;
            });
            WlrHead shown = head->head;
            shown.modes.clear();
            shown.currentMode.reset();
            std::vector<ModeObject*> modes;
            for (auto& mode : head->modes) {
                if (mode->proxy == head->current && head->head.enabled)
                    shown.currentMode = shown.modes.size();
                shown.modes.push_back(mode->mode);
                modes.push_back(mode.get());
            }
            state.heads.push_back(std::move(shown));
            shownHeads.push_back(head.get());
            shownModes.push_back(std::move(modes));
        }
    }
};

namespace {

void registryGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto& connection = *static_cast<OutputManagerClient::Connection*>(data);
    if (std::strcmp(interface, zwlr_output_manager_v1_interface.name) == 0)
        connection.managerName = name;
    else if (isKwinProtocol(interface))
        connection.kwin = true;
}
void registryGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {registryGlobal, registryGlobalRemove};

void managerHead(void* data, zwlr_output_manager_v1*, zwlr_output_head_v1* proxy)
{
    auto& connection = *static_cast<OutputManagerClient::Connection*>(data);
    auto& head = *connection.heads.emplace_back(std::make_unique<HeadObject>());
    head.proxy = proxy;
    zwlr_output_head_v1_add_listener(proxy, &kHeadListener, &head);
}
void managerDone(void* data, zwlr_output_manager_v1*, std::uint32_t serial)
{
    auto& connection = *static_cast<OutputManagerClient::Connection*>(data);
    connection.serial = serial;
    connection.done = true;
}
void managerFinished(void* data, zwlr_output_manager_v1*)
{
    static_cast<OutputManagerClient::Connection*>(data)->failure = ServiceFailure::ServerGone;
}
const zwlr_output_manager_v1_listener kManagerListener = {managerHead, managerDone, managerFinished};

struct ConfigurationAnswer {
    bool answered = false;
    OutputManagerClient::Answer answer = OutputManagerClient::Answer::NoAnswer;
};
void answerWith(void* data, OutputManagerClient::Answer answer)
{
    auto& state = *static_cast<ConfigurationAnswer*>(data);
    state.answered = true;
    state.answer = answer;
}
const zwlr_output_configuration_v1_listener kConfigurationListener = {
    [](void* data, zwlr_output_configuration_v1*) { answerWith(data, OutputManagerClient::Answer::Succeeded); },
    [](void* data, zwlr_output_configuration_v1*) { answerWith(data, OutputManagerClient::Answer::Failed); },
    [](void* data, zwlr_output_configuration_v1*) { answerWith(data, OutputManagerClient::Answer::Cancelled); }};

} // namespace

std::unique_ptr<OutputManagerClient> OutputManagerClient::connect(ServiceFailure* why)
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
    // A compositor without the protocol is not one of those this client
    // serves, which is no server for it, not a server without mode setting:
    // that is the next candidate's to tell.
    if (connection->managerName == 0 || connection->kwin)
        return nullptr;
    connection->manager = static_cast<zwlr_output_manager_v1*>(wl_registry_bind(
        connection->registry, connection->managerName, &zwlr_output_manager_v1_interface, kManagerVersion));
    // The heads come with the first call that reads them: choosing this
    // backend costs the registry's round trip alone.
    zwlr_output_manager_v1_add_listener(connection->manager, &kManagerListener, connection.get());
    return std::unique_ptr<OutputManagerClient>(new OutputManagerClient(std::move(connection)));
}

OutputManagerClient::OutputManagerClient(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection))
{
}

OutputManagerClient::~OutputManagerClient() = default;

bool OutputManagerClient::refresh()
{
    Connection& connection = *connection_;
    if (!connection.roundTrip() || !connection.dispatchUntil(connection.done))
        return false;
    if (connection.failure == ServiceFailure::ServerGone)
        return false;
    connection.failure = ServiceFailure::None;
    connection.takeState();
    return true;
}

const WlrOutputState& OutputManagerClient::state() const
{
    return connection_->state;
}

OutputManagerClient::Answer OutputManagerClient::send(const std::vector<HeadSetting>& settings, bool testOnly)
{
    Connection& connection = *connection_;
    if (connection.failure == ServiceFailure::TimedOut || connection.failure == ServiceFailure::ServerGone)
        return Answer::NoAnswer;
    zwlr_output_configuration_v1* configuration =
        zwlr_output_manager_v1_create_configuration(connection.manager, connection.serial);
    ConfigurationAnswer answer;
    zwlr_output_configuration_v1_add_listener(configuration, &kConfigurationListener, &answer);
    std::vector<zwlr_output_configuration_head_v1*> configured;
    for (const HeadSetting& setting : settings) {
        zwlr_output_head_v1* head = connection.shownHeads.at(setting.head)->proxy;
        if (!setting.enabled) {
            zwlr_output_configuration_v1_disable_head(configuration, head);
            continue;
        }
        zwlr_output_configuration_head_v1* configuredHead =
            zwlr_output_configuration_v1_enable_head(configuration, head);
        if (setting.mode)
            zwlr_output_configuration_head_v1_set_mode(configuredHead,
                                                       connection.shownModes.at(setting.head).at(*setting.mode)->proxy);
        zwlr_output_configuration_head_v1_set_position(configuredHead, setting.x, setting.y);
        zwlr_output_configuration_head_v1_set_transform(configuredHead, setting.transform);
        zwlr_output_configuration_head_v1_set_scale(configuredHead, setting.scale);
        configured.push_back(configuredHead);
    }
    if (testOnly)
        zwlr_output_configuration_v1_test(configuration);
    else
        zwlr_output_configuration_v1_apply(configuration);
    const bool answered = connection.dispatchUntil(answer.answered);
    for (zwlr_output_configuration_head_v1* configuredHead : configured)
        zwlr_output_configuration_head_v1_destroy(configuredHead);
    zwlr_output_configuration_v1_destroy(configuration);
    return answered ? answer.answer : Answer::NoAnswer;
}

bool OutputManagerClient::hasState() const
{
    return connection_->done;
}

ServiceFailure OutputManagerClient::failure() const
{
    return connection_->failure;
}

} // namespace display::wlroots
