/*
 * Takes an exclusive flock on a file in XDG_RUNTIME_DIR for the object's lifetime, polling until
 * the limit runs out; whatever fails leaves fd_ at -1.
 */
#include "platform/display/wayland/SessionSetLock.h"

#include "platform/display/ServerAnswerLimit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace display::wayland {

SessionSetLock::SessionSetLock()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/')
        return;
    const std::string path = std::string(runtime) + "/change-resolution.lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + ServerAnswerLimit();
    // flock has no timeout of its own, so each try is non-blocking; a lock held elsewhere or a
    // signal leads to another try, other errors end the wait.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline) {
            close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fd_ = fd;
}

SessionSetLock::~SessionSetLock()
{
    if (fd_ >= 0)
        close(fd_);
}

} // namespace display::wayland
