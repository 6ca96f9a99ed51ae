#pragma once
// Puts the sets that this session's programs make in order, each with its
// store for the next login: of two sets at once, the one that stored last
// could otherwise be another than the one the compositor showed last, and the
// next login would bring back the wrong mode. On X the server's grab does the
// same. The lock is a file's, in the session's runtime folder. A set waits for
// it at most the answer limit (a set holding it that long is stalled itself)
// and then goes on without it, as it did before there was one.

namespace display::wayland {

class SessionSetLock {
public:
    SessionSetLock();
    ~SessionSetLock();
    SessionSetLock(const SessionSetLock&) = delete;
    SessionSetLock& operator=(const SessionSetLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace display::wayland
