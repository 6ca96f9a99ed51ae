#pragma once
// Keeps the signals that ask a process to stop (Ctrl-C, SIGTERM, a closed
// terminal, Ctrl-\) or to pause (Ctrl-Z) from doing so while this lives, so
// that a change to the display is never left half made, nor the server held
// by a paused process: the terminal it would be resumed from could not be
// drawn meanwhile. A signal that arrives meanwhile is acted on as its
// disposition says once this ends: by default the process then ends or pauses.
//
// It works for the whole process, whichever thread a signal reaches, and so
// at most one may live at a time. SIGKILL cannot be held off.

#include <csignal>
#include <iterator>

namespace process {

class HeldOffSignals {
public:
    HeldOffSignals();
    ~HeldOffSignals();
    HeldOffSignals(const HeldOffSignals&) = delete;
    HeldOffSignals& operator=(const HeldOffSignals&) = delete;

    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

private:
    struct sigaction previous_[std::size(kSignals)];
    bool held_[std::size(kSignals)] = {};
};

} // namespace process
