#pragma once
// A connection to the Wayland compositor that WAYLAND_DISPLAY names, shared by
// the backends over its output protocols: the registry read once as it
// connects, and every wait for the compositor ended within ServerAnswerLimit().
// Only those backends' sources include it.

#include "platform/display/ServiceFailure.h"

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace display::wayland {

// An interface the registry offers.
struct Global {
    std::uint32_t name = 0;
    std::string interface;
    std::uint32_t version = 0;
};

class WaylandConnection {
public:
    // Null when WAYLAND_DISPLAY is not set (then nothing is tried), when its
    // compositor cannot be reached, or when it does not take the connection
    // or answer the registry's round trip in time; then why, if given, is
    // TimedOut or ServerGone for a compositor that did not answer, else
    // NoServer. Costs one connection and one round trip.
    static std::unique_ptr<WaylandConnection> connect(ServiceFailure* why = nullptr);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return display_; }
    wl_registry* registry() const { return registry_; }
    // What the registry offers, as of the last round trip.
    const std::vector<Global>& globals() const { return globals_; }
    // The first global of that interface; null when none is offered.
    const Global* global(std::string_view interface) const;

    // Told of each global the registry offers or takes away after the
    // connect; set by the backend that takes the connection.
    std::function<void(const Global&)> globalAdded;
    std::function<void(std::uint32_t name)> globalRemoved;

    // Dispatches the compositor's events until done() holds, for at most the
    // answer limit; false, with failure() set, when it does not.
    bool dispatchUntil(const std::function<bool()>& done);
    // One wl_display.sync answered, within the limit.
    bool roundTrip();

    // A compositor that did not answer in time may answer the old request
    // later, among the answers to a new one; so, as RandR does with a stalled
    // server, a connection that timed out or broke is not used again.
    bool usable() const { return failure_ != ServiceFailure::TimedOut && failure_ != ServiceFailure::ServerGone; }
    ServiceFailure failure() const { return failure_; }
    // Records why the last call failed (None once one served); false, for a
    // caller to return.
    bool fail(ServiceFailure why);
    void served() { failure_ = ServiceFailure::None; }

private:
    WaylandConnection() = default;
    static void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version);
    static void onGlobalRemove(void* data, wl_registry*, std::uint32_t name);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::vector<Global> globals_;
    ServiceFailure failure_ = ServiceFailure::None;
};

} // namespace display::wayland
