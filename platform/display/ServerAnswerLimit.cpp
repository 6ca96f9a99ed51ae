#include "platform/display/ServerAnswerLimit.h"

#include <algorithm>
#include <atomic>

namespace display {

namespace {

using Milliseconds = std::chrono::milliseconds;

// Read by whichever thread waits, set by a test's own thread.
std::atomic<Milliseconds::rep> limitMs{Milliseconds(kServerAnswerLimit).count()};

} // namespace

Milliseconds ServerAnswerLimit()
{
    return Milliseconds(limitMs.load());
}

ShorterServerAnswerLimit::ShorterServerAnswerLimit(Milliseconds limit)
    : previous_(ServerAnswerLimit())
{
    limitMs.store(std::min(limit, Milliseconds(kServerAnswerLimit)).count());
}

ShorterServerAnswerLimit::~ShorterServerAnswerLimit()
{
    limitMs.store(previous_.count());
}

} // namespace display
