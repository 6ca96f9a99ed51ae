#include "platform/display/autostart/ModeStore.h"
#include "platform/display/autostart/CompanionProgram.h"

#include "platform/display/autostart/AutostartEntry.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace display::autostart {

namespace {

bool isAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

std::optional<std::string> homeFolder()
{
    if (const char* home = std::getenv("HOME"); isAbsolute(home))
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        isAbsolute(found->pw_dir))
        return found->pw_dir;
    return std::nullopt;
}

// Creates folder and the folders above it that are missing, as "mkdir -p"
// does, with the mode that the base directory rules ask for new folders; adds
// those it made to made, the outermost first.
bool makeFolders(const std::string& folder, std::vector<std::string>& made)
{
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end != folder.size() && folder[end] != '/')
            continue;
        std::string prefix = folder.substr(0, end);
        if (mkdir(prefix.c_str(), 0700) == 0) {
            made.push_back(std::move(prefix));
            continue;
        }
        struct stat status {};
        if (errno != EEXIST || stat(prefix.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& text)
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

// The temporary file's name does not end in ".desktop", so a session that
// looks at the folder meanwhile never takes it for an entry; mkostemp puts six
// letters or digits of its own after the prefix.
constexpr std::string_view kTemporaryPrefix = ".change-resolution.desktop.";
constexpr std::size_t kTemporaryLetters = 6;
// A writer locks its temporary file right after creating it; one younger than
// this is spared, as its writer may not have locked it yet.
constexpr time_t kLeftoverAge = 2;

bool isTemporaryName(std::string_view name)
{
    if (name.size() != kTemporaryPrefix.size() + kTemporaryLetters || !name.starts_with(kTemporaryPrefix))
        return false;
    for (const char c : name.substr(kTemporaryPrefix.size()))
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            return false;
    return true;
}

bool isLeftover(int fd)
{
    struct stat status {};
    timespec now{};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid() ||
        clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec - status.st_mtim.tv_sec < kLeftoverAge)
        return false;
    // A live writer holds its file locked until it has renamed it.
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Removes the temporary files that writers which were killed before they could
// rename them have left in folder.
void removeLeftovers(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* item = readdir(dir)) {
        if (!isTemporaryName(item->d_name))
            continue;
        const int fd = openat(dirfd(dir), item->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (isLeftover(fd))
            unlinkat(dirfd(dir), item->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

// Writes text to a new temporary file beside path and flushes it: its
// descriptor, locked until the file has its final name so that no other store
// takes it for a leftover meanwhile, and its path in temporary; -1 when it
// could not be written, and then nothing is left.
int writeTemporary(const std::string& path, const std::string& text, std::string& temporary)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    temporary = folder + "/" + std::string(kTemporaryPrefix) + std::string(kTemporaryLetters, 'X');
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX) != 0 || fchmod(fd, 0644) != 0 || !writeAll(fd, text) || fsync(fd) != 0) {
        unlink(temporary.c_str());
        close(fd);
        return -1;
    }
    return fd;
}

int openEntry(const std::string& path)
{
    return open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// The entry open at fd when it is a file of ours, as a store writes it, that
// holds text already; flushed to disk first when flushIt says so, which waits
// for nothing when it is there already.
std::optional<FileIdentity> holding(int fd, const std::string& text, bool flushIt)
{
    struct stat status {};
    bool same = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
                (status.st_mode & 07777) == 0644 && status.st_size == static_cast<off_t>(text.size());
    if (same) {
        std::string held(text.size() + 1, '\0');
        std::size_t got = 0;
        while (got < held.size()) {
            const ssize_t n = read(fd, held.data() + got, held.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        same = got == text.size() && held.compare(0, got, text) == 0 && (!flushIt || fsync(fd) == 0);
    }
    return same ? std::optional<FileIdentity>({status.st_dev, status.st_ino}) : std::nullopt;
}

std::optional<FileIdentity> entryHolding(const std::string& path, const std::string& text)
{
    const int fd = openEntry(path);
    if (fd < 0)
        return std::nullopt;
    const std::optional<FileIdentity> held = holding(fd, text, false);
    close(fd);
    return held;
}

bool flushFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

} // namespace

std::string AutostartEntryPath()
{
    std::string configHome;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); isAbsolute(xdg))
        configHome = xdg;
    else if (const std::optional<std::string> home = homeFolder())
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
    return PendingModeStore(mode).commit();
}

PendingModeStore::PendingModeStore(const StoredMode& mode)
{
    const std::optional<std::string> program = CompanionProgram();
    const std::optional<std::string> text = program ? AutostartEntryText(mode, *program) : std::nullopt;
    const std::string path = AutostartEntryPath();
    if (!text || path.empty())
        return;
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!makeFolders(folder, madeFolders_))
        return;
    removeLeftovers(folder);
    text_ = *text;
    // An entry that holds this already is kept as it is, flushed in case the
    // store that named it was killed before it could flush its folder; commit()
    // makes sure that no other store has named another one since.
    // Otherwise the entry is kept open until the new one replaces it.
    const int entry = openEntry(path);
    if (const std::optional<FileIdentity> held = entry >= 0 ? holding(entry, text_, true) : std::nullopt;
        held && flushFolder(folder)) {
        close(entry);
        held_ = held;
        path_ = path;
        return;
    }
    replaced_ = entry;
    fd_ = writeTemporary(path, text_, temporary_);
    if (fd_ >= 0)
        path_ = path;
}

// An entry that was not stored leaves nothing behind, nor the folders made for it.
PendingModeStore::~PendingModeStore()
{
    if (fd_ >= 0) {
        unlink(temporary_.c_str());
        close(fd_);
    }
    if (replaced_ >= 0)
        close(replaced_);
    for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder)
        rmdir(folder->c_str());
}

// A reader sees either the old entry or the whole new one, never a part.
bool PendingModeStore::commit()
{
    if (path_.empty())
        return false;
    const std::string folder = path_.substr(0, path_.rfind('/'));
    if (fd_ < 0) {
        if (held_ && entryHolding(path_, text_) == held_)
            return true;
        fd_ = writeTemporary(path_, text_, temporary_);
        if (fd_ < 0)
            return false;
    }
    if (rename(temporary_.c_str(), path_.c_str()) != 0)
        return false;
    close(fd_);
    fd_ = -1;
    madeFolders_.clear();
    const std::jthread release = releaseReplaced();
    // The rename is in place; making it durable is worth a try but its failure
    // does not undo it.
    flushFolder(folder);
    return true;
}

// The rename took the replaced entry's last name, and its file is freed when
// its last descriptor, ours, is closed: that takes about as long as flushing
// the folder, which waits for the disk and leaves the processor to it.
std::jthread PendingModeStore::releaseReplaced()
{
    const int fd = std::exchange(replaced_, -1);
    if (fd < 0)
        return {};
    try {
        return std::jthread([fd] { close(fd); });
    } catch (const std::system_error&) {
        close(fd);
        return {};
    }
}

bool ForgetModeForLogin()
{
    const std::string path = AutostartEntryPath();
    return path.empty() || unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace display::autostart
