/*
 * Joins five pieces of text into the help: three fixed ones held here and two that the platform's
 * own commands supply. The cuts fall where a platform may have something to add, after the last
 * common command and in the middle of the line on exit status 4. The line breaks at the ends of
 * the pieces therefore belong together, and moving one changes the layout on every platform.
 */
#include "cli/Usage.h"

#include "platform/display/ServiceFailure.h"

namespace changeres {

namespace {

// The limit is spelled out twice in kUsageTail, so a changed constant stops the build here until
// the wording follows it.
static_assert(display::kServerAnswerLimit == std::chrono::seconds(5), "the help and the man page tell 5 s");

// The help as it is printed, a line of text to a line of code.
// clang-format off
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
    "                      tests it and changes nothing. The test knows the display's\n"
    "                      size limits but not its video memory: a mode too large for\n"
    "                      that passes --test, and set then fails with 7. Under KWin,\n"
    "                      which can test nothing without applying it, --test checks\n"
    "                      only that the display is on and lists the mode\n"
    "  displays [--json]   the displays, one a line: \"* \" marks the default one, then\n"
    "                      its name, whether a monitor is connected, and its mode in\n"
    "                      force, or \"off\"\n";

// The opening newline makes the blank line after the list of commands. The text stops after
// "label" without a newline because kPlatformNoSuchModeUsage may carry on that very line, as in
// "no mode has that label; for restore: the output no longer offers that mode".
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
    "  1  the display's modes could not be read, or the output not written\n"
    "  2  the command line is wrong\n"
    "  3  the display server cannot be reached, or went away\n"
    "  4  no mode has that label";

// The first newline ends the line on status 4, whether or not the platform added words to it.
const std::string_view kUsageTail =
    "\n"
    "  5  the display refused the mode when it was tested\n"
    "  6  the mode was set, but could not be stored for the next login\n"
    "  7  the mode could not be set\n"
    "  8  the display server offers no mode setting (an X server without RandR)\n"
    "  9  the display server did not answer within 5 s\n"
    "  10 the mode was set, but the desktop asks whether to keep it (GNOME Shell's\n"
    "     \"Keep these display settings?\"): unless it is kept within 20 s, the\n"
    "     desktop puts the previous mode back; it stores the mode only once kept\n"
    "With 2, 4, 5 and 8 nothing was changed. With 3 and 9 nothing was stored, and\n"
    "nothing was changed unless a set was under way, which the server may have\n"
    "carried out in part. Each answer of the display server is waited for 5 s at\n"
    "most; one held by another client for less is waited out.\n";
// clang-format on

} // namespace

// The order of the appends is the layout. The platform's commands follow straight after
// kUsageHead, so their lines need the same indentation and a newline at the end of the last one;
// when both platform pieces are empty, the fixed ones still join without a gap.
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
