/*
 * Turns results, problems and the display service's last failure into text and exit statuses.
 * Problems pass through one function that hands back the status it was given, so a caller can
 * report and return in one statement.
 */
#include "cli/Command.h"

#include "cli/Changeres.h"
#include "platform/display/ServiceFailure.h"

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

std::optional<int> Command::needDisplay()
{
    using display::ServiceFailure;
    // An empty result means that no failure of the service is recorded. A caller whose call failed
    // may then report it as a matter of the display or the mode.
    switch (display::LastServiceFailure()) {
    case ServiceFailure::None: return std::nullopt;
    case ServiceFailure::NoServer:
        return problem(ChangeresNoDisplay, "cannot reach the display server (is DISPLAY set?)");
    case ServiceFailure::ServerGone: return problem(ChangeresNoDisplay, "the display server went away");
    case ServiceFailure::NoModeSetting:
        return problem(ChangeresNoModeSetting, "the display server offers no mode setting");
    case ServiceFailure::BadAnswer:
        return problem(ChangeresFailed,
                       "the display server answered with a state that cannot be read or acted on; nothing was changed");
    case ServiceFailure::TimedOut:
        return problem(ChangeresNoAnswer, "the display server did not answer within " +
                                              std::to_string(display::kServerAnswerLimit.count()) + " s");
    }
    // Reached only by a value that none of the cases names, so that such a failure still ends the
    // command.
    return problem(ChangeresNoDisplay, "the display server cannot serve");
}

int Command::finish()
{
    // Flushed before the test, because buffered text may fail only when it is written through, as
    // on a full disk.
    out_.flush();
    if (!out_)
        return problem(ChangeresFailed, "cannot write the output");
    return ChangeresDone;
}

} // namespace changeres
