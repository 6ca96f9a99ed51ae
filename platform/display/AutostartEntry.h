#pragma once

#include "platform/display/StoredMode.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of the autostart entry that ModeStore writes, kept apart from the
// file handling so that its quoting can be checked on its own.

// argument as one quoted argument of an Exec key, as the Desktop Entry rules
// ask: in double quotes, with '"', '`', '$' and '\' escaped by a backslash,
// then '\' written "\\" as in any string value, and '%' written "%%".
std::string QuoteExecArgument(std::string_view argument);

// True when text may stand in an entry: valid UTF-8 without control
// characters, so that no byte of it can end the line or the value.
bool FitsInDesktopEntry(std::string_view text);

// text as a string value: '\' written "\\", and a blank at the start "\s",
// as readers drop blanks after the '='; empty when text does not fit in an
// entry.
std::optional<std::string> StringValue(std::string_view text);

// The value of an Exec key that runs argv[0] with the rest as its arguments,
// every one of them quoted; empty when argv is empty or an argument does not
// fit in an entry.
std::optional<std::string> ExecValue(const std::vector<std::string>& argv);

// The companion program's command line that sets mode again:
// program restore --output NAME --mode WIDTHxHEIGHT --refresh HZ.MMM
std::vector<std::string> RestoreCommand(const StoredMode& mode, const std::string& program);

// The whole entry that runs RestoreCommand(mode, program) at login, with
// program as its TryExec too, so that a desktop skips the entry once program
// is gone; empty when the output name is empty or cannot be written in an
// entry.
std::optional<std::string> AutostartEntryText(const StoredMode& mode, const std::string& program);

// Where the companion program is looked for: "changeres" beside the running
// program, then the installed one. By default this process's own
// /proc/self/exe and the path the build installs to; tests point it elsewhere.
struct CompanionPlaces {
    std::string runningProgram;  // empty when unknown
    std::string installed;
};
CompanionPlaces& CompanionLookup();

// The companion program that the entry runs: the first of CompanionLookup()'s
// places that is an executable file and can be written in an entry; empty
// when neither is, as an entry that can never run must not be stored.
std::optional<std::string> CompanionProgram();
