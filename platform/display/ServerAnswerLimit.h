#pragma once
// How long a backend waits for any one answer of its display server: the
// users' kServerAnswerLimit. A test of a server that does not answer may make
// it shorter for its own process, so that it waits a fraction of a second per
// case and not the users' seconds; nothing in the programs does.

#include "platform/display/ServiceFailure.h"

#include <chrono>

namespace display {

std::chrono::milliseconds ServerAnswerLimit();

// Shortens the limit from the next wait on, for as long as it lives; a limit
// longer than kServerAnswerLimit is not taken.
class ShorterServerAnswerLimit {
public:
    explicit ShorterServerAnswerLimit(std::chrono::milliseconds limit);
    ~ShorterServerAnswerLimit();
    ShorterServerAnswerLimit(const ShorterServerAnswerLimit&) = delete;
    ShorterServerAnswerLimit& operator=(const ShorterServerAnswerLimit&) = delete;

private:
    std::chrono::milliseconds previous_;
};

} // namespace display
