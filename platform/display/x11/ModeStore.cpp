#include "platform/display/x11/CompanionProgram.h"
#include "platform/display/x11/ModeStore.h"

#include "platform/display/x11/AutostartEntry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace display::x11 {

namespace {

bool IsAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

std::optional<std::string> HomeFolder()
{
    if (const char* home = std::getenv("HOME"); IsAbsolute(home))
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        IsAbsolute(found->pw_dir))
        return found->pw_dir;
    return std::nullopt;
}

// Creates folder and the folders above it that are missing, as "mkdir -p"
// does, with the mode that the base directory rules ask for new folders.
bool MakeFolders(const std::string& folder)
{
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end != folder.size() && folder[end] != '/')
            continue;
        const std::string prefix = folder.substr(0, end);
        if (mkdir(prefix.c_str(), 0700) == 0)
            continue;
        struct stat status {};
        if (errno != EEXIST || stat(prefix.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces path with text through a temporary file in the same folder, so that
// a reader sees either the old entry or the whole new one, never a part.
bool ReplaceFile(const std::string& path, const std::string& text)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    // The name does not end in ".desktop", so a session that looks at the folder
    // meanwhile never takes the temporary file for an entry.
    std::string temporary = folder + "/.change-resolution.desktop.XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = fchmod(fd, 0644) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename is in place; making it durable is worth a try but its failure
    // does not undo it.
    if (const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

} // namespace

std::string AutostartEntryPath()
{
    std::string configHome;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); IsAbsolute(xdg))
        configHome = xdg;
    else if (const std::optional<std::string> home = HomeFolder())
        configHome = *home + "/.config";
    else
        return {};
    while (configHome.size() > 1 && configHome.back() == '/')
        configHome.pop_back();
    if (configHome == "/")
        configHome.clear();
    return configHome + "/autostart/change-resolution.desktop";
}

bool StoreModeForLogin(const StoredMode& mode)
{
    const std::optional<std::string> program = CompanionProgram();
    const std::optional<std::string> text = program ? AutostartEntryText(mode, *program) : std::nullopt;
    const std::string path = AutostartEntryPath();
    if (!text || path.empty())
        return false;
    return MakeFolders(path.substr(0, path.rfind('/'))) && ReplaceFile(path, *text);
}

bool ForgetModeForLogin()
{
    const std::string path = AutostartEntryPath();
    return path.empty() || unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace display::x11
