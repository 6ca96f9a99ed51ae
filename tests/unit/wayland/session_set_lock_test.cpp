// The lock that puts a session's sets in order: it is one set's at a time,
// the next takes it once it is let go, and a set waits for it no longer than
// the answer limit.
#include "platform/display/wayland/SessionSetLock.h"

#include "platform/display/ServerAnswerLimit.h"
#include "tests/unit/autostart/ScopedEnv.h"
#include "tests/unit/autostart/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

using display::wayland::SessionSetLock;

namespace {

constexpr std::chrono::milliseconds kLimit{200};

TEST(SessionSetLock, IsOneSetsAtATimeAndWaitedForNoLongerThanTheLimit)
{
    const autostart_tests::ScratchFolder runtime("session-set-lock-test");
    const autostart_tests::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.path().c_str());
    const display::ShorterServerAnswerLimit limit(kLimit);

    std::optional<SessionSetLock> first(std::in_place);
    EXPECT_TRUE(first->held());
    EXPECT_TRUE(std::filesystem::exists(runtime.path() / "change-resolution.lock"));

    const auto start = std::chrono::steady_clock::now();
    const SessionSetLock waiting;
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(waiting.held()) << "another set holds it";
    EXPECT_GE(waited, kLimit);
    EXPECT_LT(waited, kLimit * 10);

    first.reset();
    EXPECT_TRUE(SessionSetLock().held()) << "let go";
}

TEST(SessionSetLock, WithoutARuntimeFolderASetGoesOnUnlocked)
{
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/folder"}) {
        SCOPED_TRACE(value == nullptr ? "unset" : value);
        const autostart_tests::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", value);
        EXPECT_FALSE(SessionSetLock().held());
    }
}

} // namespace
