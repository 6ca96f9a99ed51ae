#pragma once

#include "platform/display/autostart/StoredMode.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace display::autostart {

// A file's device and inode.
using FileIdentity = std::pair<dev_t, ino_t>;

// Keeps the committed mode as a desktop autostart entry that sets it again at
// login, by running the companion program's "restore" command.

// $XDG_CONFIG_HOME/autostart/change-resolution.desktop, else
// ~/.config/autostart/change-resolution.desktop.
std::string AutostartEntryPath();

// Writes the entry atomically, creating the folder if needed, and removes the
// temporary files that stores killed before their rename left there. False,
// with the entry left as it was, when it cannot be written.
bool StoreModeForLogin(const StoredMode& mode);

// StoreModeForLogin in two halves, so that the slow one can run while the mode
// is being set: making it writes the new entry under a temporary name and
// flushes it to disk; commit() gives it its name and flushes the folder. An
// entry that already holds the same is only flushed, not written again:
// commit() makes sure that it is still the one named. An entry that is not committed is removed
// when this ends, with the folders made for it.
class PendingModeStore {
public:
    explicit PendingModeStore(const StoredMode& mode);
    ~PendingModeStore();
    PendingModeStore(const PendingModeStore&) = delete;
    PendingModeStore& operator=(const PendingModeStore&) = delete;

    // False, with the entry left as it was, when the new one could not be
    // written or named.
    bool commit();

private:
    std::jthread releaseReplaced();

    std::string path_;
    std::string text_;
    // The entry that held text_ already, when one did.
    std::optional<FileIdentity> held_;
    std::string temporary_;
    int fd_ = -1;
    // The entry that the new one replaces, kept open until its rename.
    int replaced_ = -1;
    std::vector<std::string> madeFolders_;
};

// Removes the entry, where a desktop that stores the mode itself would have it
// fight its own at login. False when there is an entry that cannot be removed.
bool ForgetModeForLogin();

} // namespace display::autostart
