#include "cli/Command.h"

#include "cli/Changeres.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/NoDisplay.h"

#include <string>

namespace changeres {

Command::Command(std::ostream& out, std::ostream& err)
    : out_(out)
    , err_(err)
{
}

int Command::problem(int status, std::string_view message)
{
    err_ << "changeres: " << message << '\n';
    return status;
}

int Command::usage(std::string_view message)
{
    return problem(ChangeresUsage, std::string(message) + "; see \"changeres --help\"");
}

// The process's backend is the display that offers no modes exactly when no
// display server could be reached.
std::optional<int> Command::needDisplay()
{
    if (dynamic_cast<const display::NoDisplay*>(&display::CurrentDisplayBackend()) != nullptr)
        return problem(ChangeresNoDisplay, "cannot reach the display server (is DISPLAY set?)");
    return std::nullopt;
}

int Command::finish()
{
    out_.flush();
    if (!out_)
        return problem(ChangeresFailed, "cannot write the output");
    return ChangeresDone;
}

} // namespace changeres
