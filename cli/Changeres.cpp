/*
 * Sends one command line to the function that carries it out, and answers help and version
 * requests itself. One Command object holds both streams for the whole run, and what the chosen
 * function returns becomes the exit status. The tests run in a fixed order and the first that fits
 * returns, so help wins over "--version" and over a command's own reading of its first argument.
 */
#include "cli/Changeres.h"

#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Messages.h"
#include "cli/PlatformCommands.h"
#include "cli/Usage.h"

#include <ostream>
#include <string_view>

namespace {

bool isHelp(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

} // namespace

int RunChangeres(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    changeres::Command command(out, err);
    // This has to come first, because front() and begin() + 1 below need at least one argument.
    if (arguments.empty())
        return command.usage("no command given");
    const std::string& name = arguments.front();
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());

    // Help is asked for in place of a command or of a command's arguments;
    // anywhere else "--help" is a value, such as the name of an output.
    if (isHelp(name) || (!rest.empty() && isHelp(rest.front()))) {
        out << changeres::UsageText();
        return command.finish();
    }
    if (name == "--version") {
        if (!rest.empty())
            return command.usage("--version takes no argument " + changeres::quoted(rest.front()));
        out << "changeres " << CHANGE_RESOLUTION_VERSION << '\n';
        return command.finish();
    }
    if (name == "list")
        return changeres::List(command, rest);
    if (name == "current")
        return changeres::Current(command, rest);
    if (name == "set")
        return changeres::Set(command, rest);
    if (name == "displays")
        return changeres::Displays(command, rest);
    // Asked after the names above, so a platform command cannot take the place of one of them. A
    // null pointer falls through to the messages for unknown names.
    if (const changeres::CommandFunction platformCommand = changeres::PlatformCommand(name))
        return platformCommand(command, rest);
    if (name.starts_with("-"))
        return command.usage("unknown option " + changeres::quoted(name));
    return command.usage("unknown command " + changeres::quoted(name));
}
