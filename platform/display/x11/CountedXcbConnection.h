#pragma once
// An xcb connection that counts what it costs: every request sent, and every
// time the process waits for the server. Requests sent together and then
// collected cost one round trip, which is what pipelining buys.

#include "platform/display/x11/XcbTraffic.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace display::x11 {

struct FreeWithFree {
    void operator()(void* block) const { std::free(block); }
};

// A reply or event as xcb hands it over: one block from malloc.
template <class T>
using XcbPtr = std::unique_ptr<T, FreeWithFree>;

class CountedXcbConnection {
public:
    // Takes the connection over; it is closed with this object.
    explicit CountedXcbConnection(xcb_connection_t* connection)
        : connection_(connection)
    {
    }
    ~CountedXcbConnection() { xcb_disconnect(connection_); }
    CountedXcbConnection(const CountedXcbConnection&) = delete;
    CountedXcbConnection& operator=(const CountedXcbConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    bool broken() const { return xcb_connection_has_error(connection_) != 0; }

    // Notes a request that was just sent and hands its cookie back.
    template <class Cookie>
    Cookie sent(Cookie cookie)
    {
        ++traffic_.requests;
        lastSent_ = cookie.sequence;
        return cookie;
    }

    // Waits for the reply to a request; null when the server refused it or is gone.
    template <class Reply, class Cookie>
    XcbPtr<Reply> reply(Reply* (*receive)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie)
    {
        noteWaitFor(cookie.sequence);
        xcb_generic_error_t* error = nullptr;
        XcbPtr<Reply> answer(receive(connection_, cookie, &error));
        const bool refused = error != nullptr;
        std::free(error);
        if (refused)
            answer.reset();
        return answer;
    }

    // Waits until a checked request without a reply has been carried out; false
    // when the server refused it or is gone. xcb learns the outcome by sending
    // a request of its own, which is counted too.
    bool succeeded(xcb_void_cookie_t cookie)
    {
        ++traffic_.requests;
        noteWaitFor(cookie.sequence);
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        const bool refused = error != nullptr;
        std::free(error);
        return !refused && !broken();
    }

    // A request that xcb sends on the caller's behalf without handing out a
    // cookie; its answer must be collected after a counted one sent later.
    void countRequest() { ++traffic_.requests; }

    XcbTraffic traffic() const { return traffic_; }

private:
    // Waiting for an answer that is already on its way, because its request went
    // out with ones already waited for, costs nothing more.
    void noteWaitFor(unsigned sequence)
    {
        if (static_cast<int>(sequence - answeredThrough_) > 0) {
            ++traffic_.roundTrips;
            answeredThrough_ = lastSent_;
        }
    }

    xcb_connection_t* connection_;
    XcbTraffic traffic_;
    unsigned lastSent_ = 0;
    unsigned answeredThrough_ = 0;
};

} // namespace display::x11
