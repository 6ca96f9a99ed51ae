#pragma once

#include <optional>
#include <string>

namespace display::autostart {

// Where the companion program is looked for: "changeres" beside the running
// program, then the installed one. By default this process's own
// /proc/self/exe and the path the build installs to; tests point it elsewhere.
struct CompanionPlaces {
    std::string runningProgram; // empty when unknown
    std::string installed;
};
CompanionPlaces& CompanionLookup();

// The companion program that the entry runs: the first of CompanionLookup()'s
// places that is an executable file and can be written in an entry that
// desktop launchers run (no control characters, no '%'); empty when neither
// is, as an entry that can never run must not be stored.
std::optional<std::string> CompanionProgram();

} // namespace display::autostart
