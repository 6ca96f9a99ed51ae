#include "cli/Usage.h"

namespace changeres {

namespace {

const std::string_view kUsageHead =
    "Usage: changeres COMMAND [ARGUMENTS]\n"
    "Lists, shows and sets the display modes of the default display, or of the\n"
    "display that --display names.\n"
    "\n"
    "Commands:\n"
    "  list [--plain]      the label of every mode the display offers, one a line, in\n"
    "                      the display's own order; \"* \" marks the mode in force (the\n"
    "                      last line whose size, depth and rate equal it), \"  \" the\n"
    "                      others; --plain prints the labels alone\n"
    "  current             the label of the mode in force\n"
    "  set [--test] LABEL  tests the first mode labelled LABEL, as list prints it, then\n"
    "                      sets it and stores it for the next login; with --test, only\n"
    "                      tests it and changes nothing\n"
    "  displays [--json]   the displays, one a line: \"* \" marks the default one, then\n"
    "                      its name, whether a monitor is connected, and its mode in\n"
    "                      force, or \"off\"\n";

const std::string_view kUsageOptions =
    "\n"
    "Options:\n"
    "  --display NAME      (list, current, set) the display of that name, as displays\n"
    "                      lists it, instead of the default one; set changes that\n"
    "                      display alone\n"
    "  --json              (list, current, displays) the output as JSON, for scripts\n"
    "  --help, -h          this text\n"
    "  --version           the version\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  the mode in force could not be read, or the output not written\n"
    "  2  the command line is wrong\n"
    "  3  the display server cannot be reached\n"
    "  4  no mode has that label";

const std::string_view kUsageTail =
    "\n"
    "  5  the display refused the mode when it was tested\n"
    "  6  the mode was set, but could not be stored for the next login\n"
    "  7  the mode could not be set\n"
    "With 2, 3, 4 and 5 nothing was changed.\n";

} // namespace

std::string UsageText()
{
    std::string text(kUsageHead);
    text += kPlatformCommandsUsage;
    text += kUsageOptions;
    text += kPlatformNoSuchModeUsage;
    text += kUsageTail;
    return text;
}

} // namespace changeres
