#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The command-line companion: lists, shows, tests and sets the display modes
// of the default display through the display-settings service, and sets a
// stored mode again at login. Each outcome has an exit status of its own, so
// that a script can tell them apart.
enum ChangeresExit : int {
    ChangeresDone = 0,
    ChangeresFailed = 1,        // the display's modes could not be read, or the output not written
    ChangeresUsage = 2,         // the command line is wrong
    ChangeresNoDisplay = 3,     // no display server can be reached, or it went away
    ChangeresNoSuchMode = 4,    // no mode has the label, or the output no longer offers the stored mode
    ChangeresRefused = 5,       // the display's test refused the mode
    ChangeresNotStored = 6,     // the mode was set but could not be stored for the next login
    ChangeresNotSet = 7,        // the mode could not be set
    ChangeresNoModeSetting = 8, // the display server offers no mode setting
    ChangeresNoAnswer = 9,      // the display server did not answer in time
    ChangeresNotYetKept = 10,   // the mode was set, but the desktop puts the old one back unless its user keeps it
};

// Runs one command line (without the program's name), printing its results on
// out and one line for each problem on err; returns the exit status.
int RunChangeres(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
