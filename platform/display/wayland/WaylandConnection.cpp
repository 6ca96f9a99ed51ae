#include "platform/display/wayland/WaylandConnection.h"

#include "platform/display/ServerAnswerLimit.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace display::wayland {

namespace {

// libwayland-client would write to stderr what the compositor sends with a
// protocol error ("wl_display@1: error N: <its text>"), text of the
// compositor's choosing, raw. It is dropped: the failure is told in our own
// line, from failure().
void dropClientLog(const char* /*format*/, va_list /*arguments*/) {}

// The socket of the compositor named name (a path, or a name in the runtime
// folder, as libwayland finds it), connected within limit; -1 when it cannot
// be, with why set to TimedOut for a compositor that did not take the
// connection in time. libwayland's own connect waits without a limit, and a
// compositor that has stopped taking connections, once its queue of them is
// full, holds it for ever; a blocking connect waits for room in that queue
// at most the socket's send timeout.
int connectWithin(const char* name, std::chrono::milliseconds limit, ServiceFailure& why)
{
    std::string path;
    if (name[0] == '/') {
        path = name;
    } else {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || runtime[0] != '/')
            return -1;
        path = std::string(runtime) + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            close(fd);
            why = ServiceFailure::TimedOut;
            return -1;
        }
        const timeval timeout{.tv_sec = left / 1000000, .tv_usec = left % 1000000};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EINPROGRESS)
            why = ServiceFailure::TimedOut;
        close(fd);
        return -1;
    }
    const timeval none{};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    return fd;
}

} // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::connect(ServiceFailure* why)
{
    if (why != nullptr)
        *why = ServiceFailure::NoServer;
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (socket == nullptr || *socket == '\0')
        return nullptr;
    wl_log_set_handler_client(dropClientLog);
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection);
    // A socket handed down by the process that started this one is connected already.
    if (std::getenv("WAYLAND_SOCKET") != nullptr) {
        connection->display_ = wl_display_connect(nullptr);
    } else {
        ServiceFailure failure = ServiceFailure::NoServer;
        const int fd = connectWithin(socket, ServerAnswerLimit(), failure);
        if (fd < 0) {
            if (why != nullptr)
                *why = failure;
            return nullptr;
        }
        connection->display_ = wl_display_connect_to_fd(fd);
    }
    if (connection->display_ == nullptr)
        return nullptr;
    connection->registry_ = wl_display_get_registry(connection->display_);
    static const wl_registry_listener listener = {onGlobal, onGlobalRemove};
    wl_registry_add_listener(connection->registry_, &listener, connection.get());
    if (!connection->roundTrip()) {
        if (why != nullptr)
            *why = connection->failure_;
        return nullptr;
    }
    return connection;
}

WaylandConnection::~WaylandConnection()
{
    if (registry_ != nullptr)
        wl_registry_destroy(registry_);
    if (display_ != nullptr)
        wl_display_disconnect(display_);
}

const Global* WaylandConnection::global(std::string_view interface) const
{
    const auto found = std::find_if(globals_.begin(), globals_.end(),
                                    [&](const Global& global) { return global.interface == interface; });
    return found != globals_.end() ? &*found : nullptr;
}

void WaylandConnection::onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
                                 std::uint32_t version)
{
    auto& connection = *static_cast<WaylandConnection*>(data);
    const Global& global = connection.globals_.emplace_back(Global{name, interface, version});
    if (connection.globalAdded)
        connection.globalAdded(global);
}

void WaylandConnection::onGlobalRemove(void* data, wl_registry*, std::uint32_t name)
{
    auto& connection = *static_cast<WaylandConnection*>(data);
    std::erase_if(connection.globals_, [&](const Global& global) { return global.name == name; });
    if (connection.globalRemoved)
        connection.globalRemoved(name);
}

bool WaylandConnection::fail(ServiceFailure why)
{
    failure_ = why;
    return false;
}

bool WaylandConnection::dispatchUntil(const std::function<bool()>& done)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + ServerAnswerLimit();
    while (!done()) {
        if (wl_display_dispatch_pending(display_) < 0)
            return fail(ServiceFailure::ServerGone);
        if (done())
            break;
        while (wl_display_prepare_read(display_) != 0)
            if (wl_display_dispatch_pending(display_) < 0)
                return fail(ServiceFailure::ServerGone);
        if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display_);
            return fail(ServiceFailure::ServerGone);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            wl_display_cancel_read(display_);
            return fail(ServiceFailure::TimedOut);
        }
        pollfd fd{.fd = wl_display_get_fd(display_), .events = POLLIN, .revents = 0};
        const int ready = poll(&fd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            wl_display_cancel_read(display_);
            continue;
        }
        if (ready <= 0) {
            wl_display_cancel_read(display_);
            return fail(ready == 0 ? ServiceFailure::TimedOut : ServiceFailure::ServerGone);
        }
        if (wl_display_read_events(display_) < 0)
            return fail(ServiceFailure::ServerGone);
    }
    return true;
}

bool WaylandConnection::roundTrip()
{
    if (!usable())
        return false;
    bool answered = false;
    wl_callback* callback = wl_display_sync(display_);
    static const wl_callback_listener listener = {
        [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback_add_listener(callback, &listener, &answered);
    const bool ok = dispatchUntil([&] { return answered; });
    wl_callback_destroy(callback);
    return ok;
}

} // namespace display::wayland
