#pragma once

#include <optional>
#include <ostream>
#include <string_view>

namespace changeres {

// One run of a command: where its results and its problems go, and how it ends.
class Command {
public:
    Command(std::ostream& out, std::ostream& err);

    // Writes "changeres: message" on the error stream; returns status.
    int problem(int status, std::string_view message);
    // A problem with the command line, with a pointer to the help.
    int usage(std::string_view message);
    // The status to end with when the display server cannot serve: none can
    // be reached, it offers no mode setting, it went away or it stalled; empty
    // while it serves. Asked before a command's first call to the service, and
    // after any call that failed, so that a failure of the server is never
    // taken for an answer about the modes.
    std::optional<int> needDisplay();
    // Done, unless the results could not be written.
    int finish();

    std::ostream& out() { return out_; }

private:
    std::ostream& out_;
    std::ostream& err_;
};

} // namespace changeres
