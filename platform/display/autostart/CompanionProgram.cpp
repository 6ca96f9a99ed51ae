#include "platform/display/autostart/CompanionProgram.h"

#include "platform/display/autostart/DesktopEntryValue.h"

#include <sys/stat.h>
#include <unistd.h>

namespace display::autostart {

namespace {

// A '%' in the program's path has no form in an Exec key that launchers agree
// on: GLib's looks for the program before it turns "%%" back into '%', and dex
// never does, so each would refuse the entry.
bool launchersCanRun(const std::string& path)
{
    return FitsInDesktopEntry(path) && path.find('%') == std::string::npos;
}

bool isUsableProgram(const std::string& path)
{
    struct stat status {};
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), X_OK) == 0 && launchersCanRun(path);
}

std::string runningProgram()
{
    std::string self(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= self.size())
        return {};
    self.resize(static_cast<std::size_t>(length));
    return self;
}

} // namespace

CompanionPlaces& CompanionLookup()
{
    static CompanionPlaces places{runningProgram(), CHANGE_RESOLUTION_INSTALLED_COMPANION};
    return places;
}

std::optional<std::string> CompanionProgram()
{
    const CompanionPlaces& places = CompanionLookup();
    if (const std::size_t slash = places.runningProgram.rfind('/'); slash != std::string::npos) {
        std::string sibling = places.runningProgram.substr(0, slash + 1) + "changeres";
        if (isUsableProgram(sibling))
            return sibling;
    }
    if (isUsableProgram(places.installed))
        return places.installed;
    return std::nullopt;
}

} // namespace display::autostart
