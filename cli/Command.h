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
    // The status to end with when no display server can be reached; empty
    // when one can.
    std::optional<int> needDisplay();
    // Done, unless the results could not be written.
    int finish();

    std::ostream& out() { return out_; }

private:
    std::ostream& out_;
    std::ostream& err_;
};

} // namespace changeres
