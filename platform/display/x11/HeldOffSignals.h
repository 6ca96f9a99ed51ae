#pragma once
// Keeps the signals that ask a process to stop (Ctrl-C, SIGTERM, a closed
// terminal) from stopping it while this lives, so that a change to the display
// is never left half made. A signal that arrives meanwhile is acted on as its
// disposition says once this ends: by default the process then ends.
//
// It works for the whole process, whichever thread a signal reaches, and so
// at most one may live at a time. SIGKILL cannot be held off.

#include <csignal>
#include <iterator>

namespace display::x11 {

class HeldOffSignals {
public:
    HeldOffSignals();
    ~HeldOffSignals();
    HeldOffSignals(const HeldOffSignals&) = delete;
    HeldOffSignals& operator=(const HeldOffSignals&) = delete;

    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

private:
    struct sigaction previous_[std::size(kSignals)];
    bool held_[std::size(kSignals)] = {};
};

} // namespace display::x11
