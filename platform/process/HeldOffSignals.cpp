#include "platform/process/HeldOffSignals.h"

namespace process {

namespace {

volatile std::sig_atomic_t arrived[std::size(HeldOffSignals::kSignals)];

extern "C" void noteArrival(int signal)
{
    for (std::size_t i = 0; i < std::size(HeldOffSignals::kSignals); ++i)
        if (HeldOffSignals::kSignals[i] == signal)
            arrived[i] = 1;
}

} // namespace

HeldOffSignals::HeldOffSignals()
{
    struct sigaction noting {};
    noting.sa_handler = noteArrival;
    sigemptyset(&noting.sa_mask);
    // Whatever the process was waiting for when a signal came goes on.
    noting.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        arrived[i] = 0;
        if (sigaction(kSignals[i], nullptr, &previous_[i]) != 0)
            continue;
        // An ignored signal stays ignored, as nohup and the like ask.
        if ((previous_[i].sa_flags & SA_SIGINFO) == 0 && previous_[i].sa_handler == SIG_IGN)
            continue;
        held_[i] = sigaction(kSignals[i], &noting, nullptr) == 0;
    }
}

HeldOffSignals::~HeldOffSignals()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (!held_[i])
            continue;
        sigaction(kSignals[i], &previous_[i], nullptr);
        if (arrived[i] != 0)
            raise(kSignals[i]);
    }
}

} // namespace process
