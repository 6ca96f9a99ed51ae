#include "platform/display/x11/XcbConnectWithin.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace display::x11 {

namespace {

// What the connecting thread and the caller share; whichever of them is last
// to let go of it frees it.
struct Attempt {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    bool givenUp = false;
    XcbConnectAttempt result;
};

} // namespace

XcbConnectAttempt XcbConnectWithin(const char* displayName, std::chrono::milliseconds limit)
{
    auto attempt = std::make_shared<Attempt>();
    const std::optional<std::string> name =
        displayName != nullptr ? std::optional<std::string>(displayName) : std::nullopt;
    const auto connect = [attempt, name] {
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(name ? name->c_str() : nullptr, &screenNumber);
        std::unique_lock held(attempt->lock);
        if (attempt->givenUp) {
            held.unlock();
            xcb_disconnect(connection);
            return;
        }
        attempt->result = {connection, screenNumber};
        attempt->done = true;
        attempt->ended.notify_one();
    };
    try {
        std::thread(connect).detach();
    } catch (const std::system_error&) {
        // No thread to spare: connect without a limit rather than not at all.
        connect();
    }

    std::unique_lock held(attempt->lock);
    if (!attempt->ended.wait_for(held, limit, [&] { return attempt->done; })) {
        attempt->givenUp = true;
        return {};
    }
    return attempt->result;
}

} // namespace display::x11
