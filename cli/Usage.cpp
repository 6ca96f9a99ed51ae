#include "cli/Usage.h"

namespace changeres {

const std::string_view kUsage =
    "Usage: changeres COMMAND [ARGUMENTS]\n"
    "Lists, shows and sets the display modes of the default display.\n"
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
    "  restore --output NAME --mode WIDTHxHEIGHT --refresh HZ.MMM\n"
    "                      sets the mode of that size and exact rate on that output\n"
    "                      again, without storing it; the autostart entry runs this\n"
    "  --help, -h          this text\n"
    "  --version           the version\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  the display's modes could not be read, or the output not written\n"
    "  2  the command line is wrong\n"
    "  3  the display server cannot be reached\n"
    "  4  no mode has that label; for restore: the output no longer offers that mode\n"
    "  5  the display refused the mode when it was tested\n"
    "  6  the mode was set, but could not be stored for the next login\n"
    "  7  the mode could not be set\n"
    "With 2, 3, 4 and 5 nothing was changed.\n";

} // namespace changeres
