#pragma once
// An xcb connection that counts what it costs: every request sent, and every
// time the process waits for the server, which is never longer than
// ServerAnswerLimit(). Requests sent together and then collected cost one round
// trip, which is what pipelining buys.

#include "platform/display/ServerAnswerLimit.h"
#include "platform/display/ServiceFailure.h"
#include "platform/display/x11/XcbTraffic.h"

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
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
    // Once the connection broke or the server let an answer wait past the
    // limit, nothing more is asked of it and every wait fails at once.
    bool broken() const { return failure() != ServiceFailure::None; }
    ServiceFailure failure() const
    {
        if (timedOut_)
            return ServiceFailure::TimedOut;
        return xcb_connection_has_error(connection_) != 0 ? ServiceFailure::ServerGone : ServiceFailure::None;
    }

    // Notes a request that was just sent and hands its cookie back.
    template <class Cookie>
    Cookie sent(Cookie cookie)
    {
        ++traffic_.requests;
        lastSent_ = cookie.sequence;
        return cookie;
    }

    // Waits for the reply to a request; null when the server refused it, is
    // gone or did not answer in time. receive names the reply's type: xcb's
    // typed reply functions are its untyped wait cast to that type, and the
    // wait here is that one with a time limit.
    template <class Reply, class Cookie>
    XcbPtr<Reply> reply(Reply* (*receive)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie)
    {
        static_cast<void>(receive);
        noteWaitFor(cookie.sequence);
        void* answer = nullptr;
        xcb_generic_error_t* error = nullptr;
        const bool answered = awaitAnswer(cookie.sequence, answer, error);
        XcbPtr<Reply> typed(static_cast<Reply*>(answer));
        const bool refused = error != nullptr;
        std::free(error);
        if (!answered || refused)
            typed.reset();
        return typed;
    }

    // Waits until a checked request without a reply has been carried out; false
    // when the server refused it, is gone or did not answer in time. The
    // server answers nothing to a request that worked, so one that has an
    // answer is sent after it, which is counted too; once that answer is in,
    // so is the first one's error, if it had one.
    bool succeeded(xcb_void_cookie_t cookie)
    {
        ++traffic_.requests;
        noteWaitFor(cookie.sequence);
        void* answer = nullptr;
        xcb_generic_error_t* error = nullptr;
        const bool answered = awaitAnswer(xcb_get_input_focus(connection_).sequence, answer, error);
        std::free(answer);
        std::free(error);
        if (!answered)
            return false;
        // Known to be carried out by now, so this does not wait.
        answer = nullptr;
        error = nullptr;
        xcb_poll_for_reply(connection_, cookie.sequence, &answer, &error);
        const bool refused = error != nullptr;
        std::free(answer);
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

    // xcb's own wait has no time limit; this one reads what has come and
    // sleeps on the connection's socket until the answer or the deadline.
    bool awaitAnswer(unsigned sequence, void*& answer, xcb_generic_error_t*& error)
    {
        if (broken())
            return false;
        xcb_flush(connection_);
        const auto deadline = std::chrono::steady_clock::now() + ServerAnswerLimit();
        for (;;) {
            if (xcb_poll_for_reply(connection_, sequence, &answer, &error) != 0)
                return !broken();
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) {
                timedOut_ = true;
                return false;
            }
            pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&socket, 1, static_cast<int>(left));
        }
    }

    xcb_connection_t* connection_;
    XcbTraffic traffic_;
    unsigned lastSent_ = 0;
    unsigned answeredThrough_ = 0;
    bool timedOut_ = false;
};

} // namespace display::x11
