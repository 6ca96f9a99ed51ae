/*
 * Mirrors a compositor's heads and modes from output management events and sends configurations
 * back. Listener functions write what they are told into the HeadObject or ModeObject they were
 * registered with; the manager's done event ends a batch and brings the serial. refresh then turns
 * these objects into plain values in state_, with shownHeads_ and shownModes_ holding the objects
 * at the same places. set plans on state_, finds the objects by those places and waits for one
 * answer, so a refresh has to come before it, and its indexes hold only until the next one.
 */
#include "platform/display/wlroots/OutputManagerClient.h"

#include "platform/display/wayland/ConfigurationAnswer.h"
#include "platform/display/wlroots/WlrModeSetPlan.h"

#include "wlr-output-management-unstable-v1-client-protocol.h"

#include <vector>

namespace display::wlroots {

namespace {

using wayland::answerWith;
using wayland::ConfigurationAnswer;
using wayland::OutputClient;
using wayland::WaylandMode;
using wayland::WaylandOutput;
using wayland::WaylandOutputState;

// Version 1 has all this client asks and tells, and every compositor that
// offers the protocol offers it: wlroots 0.15 offers 2, 0.18 offers 4.
constexpr std::uint32_t kManagerVersion = 1;

// A mode as its events describe it. It has no destructor: its proxy is destroyed by the owning
// HeadObject, or by takeState once the mode is finished.
struct ModeObject {
    zwlr_output_mode_v1* proxy = nullptr;
    WaylandMode mode;
    bool finished = false;
};

struct HeadObject {
    zwlr_output_head_v1* proxy = nullptr;
    WaylandOutput head;
    std::vector<std::unique_ptr<ModeObject>> modes;
    // Compared by address with the modes' proxies and turned into an index only in takeState,
    // because places shift when finished modes are dropped.
    zwlr_output_mode_v1* current = nullptr;
    bool finished = false;

    // The proxies are raw pointers, so dropping a head from heads_ is what frees them, its modes'
    // before its own. Version 1 of the protocol has no release request for either, so these calls
    // act on the client's side alone.
    ~HeadObject()
    {
        for (auto& mode : modes)
            zwlr_output_mode_v1_destroy(mode->proxy);
        zwlr_output_head_v1_destroy(proxy);
    }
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
// Only marks the mode: shownModes_ may still point to it, and a set may be waiting while this
// event is dispatched. takeState removes it at the next refresh.
void modeFinished(void* data, zwlr_output_mode_v1*)
{
    static_cast<ModeObject*>(data)->finished = true;
}
// Filled by position, so the functions must stand in the protocol's event order: size, refresh,
// preferred, finished.
const zwlr_output_mode_v1_listener kModeListener = {modeSize, modeRefresh, modePreferred, modeFinished};

void headName(void* data, zwlr_output_head_v1*, const char* name)
{
    static_cast<HeadObject*>(data)->head.name = name;
}
void headPhysicalSize(void*, zwlr_output_head_v1*, std::int32_t, std::int32_t) {}
void headMode(void* data, zwlr_output_head_v1*, zwlr_output_mode_v1* proxy)
{
    auto& head = *static_cast<HeadObject*>(data);
    // Each mode has an allocation of its own: the listener keeps its address, which must not
    // change when the vector grows.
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
// Kept in wl_fixed_t's steps of 1/256 and sent back without rounding: a scale of 1.5 arrives as
// 384 and leaves as 384.
void headScale(void* data, zwlr_output_head_v1*, wl_fixed_t scale)
{
    static_cast<HeadObject*>(data)->head.scale = scale;
}
void headFinished(void* data, zwlr_output_head_v1*)
{
    static_cast<HeadObject*>(data)->finished = true;
}
void headAdaptiveSync(void*, zwlr_output_head_v1*, std::uint32_t) {}
// make, model, serial_number and adaptive_sync belong to later protocol versions and do not arrive
// while kManagerVersion is 1. They are filled all the same, so that no event finds a null entry if
// that number is raised.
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

// In the protocol's event order: succeeded, failed, cancelled. data is the ConfigurationAnswer on
// set's stack.
const zwlr_output_configuration_v1_listener kConfigurationListener = {
    [](void* data, zwlr_output_configuration_v1*) { answerWith(data, OutputClient::Answer::Succeeded); },
    [](void* data, zwlr_output_configuration_v1*) { answerWith(data, OutputClient::Answer::Refused); },
    [](void* data, zwlr_output_configuration_v1*) { answerWith(data, OutputClient::Answer::Cancelled); }};

class ManagerClient final : public OutputClient {
public:
    explicit ManagerClient(std::unique_ptr<wayland::WaylandConnection> connection)
        : connection_(std::move(connection))
    {
        // The heads come with the first call that reads them: choosing this
        // backend costs the registry's round trip alone.
        const wayland::Global* manager = connection_->global(zwlr_output_manager_v1_interface.name);
        manager_ = static_cast<zwlr_output_manager_v1*>(wl_registry_bind(
            connection_->registry(), manager->name, &zwlr_output_manager_v1_interface, kManagerVersion));
        static const zwlr_output_manager_v1_listener listener = {managerHead, managerDone, managerFinished};
        zwlr_output_manager_v1_add_listener(manager_, &listener, this);
    }

    ~ManagerClient() override
    {
        // Heads go before the manager, and both before connection_, which is destroyed with the
        // members after this body has run.
        heads_.clear();
        zwlr_output_manager_v1_destroy(manager_);
    }

    ManagerClient(const ManagerClient&) = delete;
    ManagerClient& operator=(const ManagerClient&) = delete;

    const char* name() const override { return "wlroots"; }

    // After one round trip (the first also waits for the manager's first
    // account of the heads).
    bool refresh() override
    {
        // A failure here or just below leaves state_ as the last successful refresh made it. done_
        // stays true after the first done event, so later refreshes rely on the round trip to
        // bring in changes.
        if (!connection_->roundTrip() || !connection_->dispatchUntil([this] { return done_; }))
            return false;
        // managerFinished may have reported ServerGone to the connection while the waits above
        // dispatched events.
        if (!connection_->usable())
            return false;
        connection_->served();
        takeState();
        return true;
    }

    bool hasState() const override { return done_; }
    // The next successful refresh replaces the contents behind this reference, so copy what must
    // outlast it.
    const WaylandOutputState& state() const override { return state_; }
    ServiceFailure failure() const override { return connection_->failure(); }

    // The configuration sends every head: this one with mode, each other as it is.
    Answer set(std::size_t output, std::size_t mode, bool testOnly) override
    {
        // Planned before the connection is looked at, so an impossible request is Refused even
        // when the compositor is gone.
        const std::optional<std::vector<HeadSetting>> settings = PlanModeSet(state_, output, mode);
        if (!settings)
            return Answer::Refused;
        if (!connection_->usable())
            return Answer::NoAnswer;
        // The serial tells the compositor which account of its heads this configuration builds on;
        // if that is out of date, it answers cancelled.
        zwlr_output_configuration_v1* configuration = zwlr_output_manager_v1_create_configuration(manager_, serial_);
        ConfigurationAnswer answer;
        zwlr_output_configuration_v1_add_listener(configuration, &kConfigurationListener, &answer);
        // enable_head creates an object that has to be destroyed after use; disable_head creates
        // none, so disabled heads are not kept here.
        std::vector<zwlr_output_configuration_head_v1*> configured;
        for (const HeadSetting& setting : *settings) {
            // setting.head is a place in state_.outputs, which takeState fills in step with
            // shownHeads_.
            zwlr_output_head_v1* head = shownHeads_.at(setting.head)->proxy;
            if (!setting.enabled) {
                zwlr_output_configuration_v1_disable_head(configuration, head);
                continue;
            }
            zwlr_output_configuration_head_v1* configuredHead =
                zwlr_output_configuration_v1_enable_head(configuration, head);
            if (setting.mode)
                zwlr_output_configuration_head_v1_set_mode(configuredHead,
                                                           shownModes_.at(setting.head).at(*setting.mode)->proxy);
            zwlr_output_configuration_head_v1_set_position(configuredHead, setting.x, setting.y);
            zwlr_output_configuration_head_v1_set_transform(configuredHead, setting.transform);
            zwlr_output_configuration_head_v1_set_scale(configuredHead, setting.scale);
            configured.push_back(configuredHead);
        }
        if (testOnly)
            zwlr_output_configuration_v1_test(configuration);
        else
            zwlr_output_configuration_v1_apply(configuration);
        // The listener fills answer from inside this wait; when the wait fails, answer is not read
        // and the result is NoAnswer.
        const bool answered = connection_->dispatchUntil([&] { return answer.answered; });
        for (zwlr_output_configuration_head_v1* configuredHead : configured)
            zwlr_output_configuration_head_v1_destroy(configuredHead);
        // Destroyed even when no answer came: a late event would otherwise write to answer after
        // set has returned.
        zwlr_output_configuration_v1_destroy(configuration);
        return answered ? answer.answer : Answer::NoAnswer;
    }

private:
    static void managerHead(void* data, zwlr_output_manager_v1*, zwlr_output_head_v1* proxy)
    {
        auto& client = *static_cast<ManagerClient*>(data);
        auto& head = *client.heads_.emplace_back(std::make_unique<HeadObject>());
        head.proxy = proxy;
        // Added within the event that introduces the head, before the events that describe it are
        // dispatched; a later start would lose them.
        zwlr_output_head_v1_add_listener(proxy, &kHeadListener, &head);
    }
    static void managerDone(void* data, zwlr_output_manager_v1*, std::uint32_t serial)
    {
        auto& client = *static_cast<ManagerClient*>(data);
        client.serial_ = serial;
        client.done_ = true;
    }
    static void managerFinished(void* data, zwlr_output_manager_v1*)
    {
        static_cast<ManagerClient*>(data)->connection_->fail(ServiceFailure::ServerGone);
    }

    void takeState()
    {
        // While the client lives, heads and modes are freed only in this method, so the pointers
        // it puts in shownHeads_ and shownModes_ stay valid until its next run.
        std::erase_if(heads_, [](const std::unique_ptr<HeadObject>& head) { return head->finished; });
        state_.outputs.clear();
        shownHeads_.clear();
        shownModes_.clear();
        for (auto& head : heads_) {
            std::erase_if(head->modes, [&](const std::unique_ptr<ModeObject>& mode) {
                if (!mode->finished)
                    return false;
                // Cleared before the proxy is freed: a new mode allocated at the same address
                // would otherwise pass for the current one.
                if (head->current == mode->proxy)
                    head->current = nullptr;
                zwlr_output_mode_v1_destroy(mode->proxy);
                return true;
            });
            // The listeners put no modes and no currentMode into head->head; the copy gets both
            // from the mode objects below.
            WaylandOutput shown = head->head;
            shown.modes.clear();
            shown.currentMode.reset();
            std::vector<ModeObject*> modes;
            for (auto& mode : head->modes) {
                // With modes A, B and C, A finished and C current, A is gone by now and C gets
                // index 1. A disabled head may still hold its last current proxy, but shows no
                // current mode.
                if (mode->proxy == head->current && head->head.enabled)
                    shown.currentMode = shown.modes.size();
                shown.modes.push_back(mode->mode);
                modes.push_back(mode.get());
            }
            state_.outputs.push_back(std::move(shown));
            shownHeads_.push_back(head.get());
            shownModes_.push_back(std::move(modes));
        }
    }

    // First, so that it is disconnected after every object on it is destroyed.
    std::unique_ptr<wayland::WaylandConnection> connection_;
    zwlr_output_manager_v1* manager_ = nullptr;
    std::vector<std::unique_ptr<HeadObject>> heads_;
    std::uint32_t serial_ = 0;
    bool done_ = false;
    WaylandOutputState state_;
    // The objects behind state_: the head at each place, and its modes at theirs.
    std::vector<HeadObject*> shownHeads_;
    std::vector<std::vector<ModeObject*>> shownModes_;
};

} // namespace

std::unique_ptr<OutputClient> OutputManagerClient(std::unique_ptr<wayland::WaylandConnection> connection)
{
    return std::make_unique<ManagerClient>(std::move(connection));
}

} // namespace display::wlroots
