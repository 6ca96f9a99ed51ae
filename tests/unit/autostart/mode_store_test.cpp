// The committed mode is kept as an autostart entry that runs the companion
// program at login: the entry's path follows the base directory rules, any
// output name arrives intact, and the entry is replaced whole or not at all.
#include "platform/display/autostart/CompanionProgram.h"
#include "platform/display/autostart/ModeStore.h"

#include "DesktopEntryReader.h"
#include "NastyOutputNames.h"
#include "ScopedEnv.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace display::autostart;
using namespace autostart_tests;

namespace {

const StoredMode kMode{"DUMMY0", 1024, 768, 59940};
const StoredMode kOtherMode{"DUMMY0", 800, 600, 60317};

// Every test looks for the companion in places of its own: beside a running
// program in the test's folder, where a companion stands, and at an installed
// path where none does. So no test hangs on the build's programs, and a test
// may take the companion away.
class ModeStore : public testing::Test {
protected:
    void SetUp() override
    {
        ownLookup_ = CompanionLookup();
        WriteProgram(companion());
        CompanionLookup() = {(root_ / "bin" / "change-resolution").string(),
                             (root_ / "installed" / "changeres").string()};
    }
    void TearDown() override
    {
        CompanionLookup() = ownLookup_;
        std::error_code ignored;
        fs::permissions(autostart(), fs::perms::owner_all, ignored);
    }

    fs::path autostart() const { return configHome_ / "autostart"; }
    fs::path entry() const { return autostart() / "change-resolution.desktop"; }
    fs::path companion() const { return root_ / "bin" / "changeres"; }

    ScratchFolder scratch_{"mode-store-test"};
    const fs::path root_ = scratch_.path();
    const fs::path configHome_ = root_ / "config";
    ScopedEnv xdg_{"XDG_CONFIG_HOME", configHome_.c_str()};
    CompanionPlaces ownLookup_;
};

TEST_F(ModeStore, EntryPathFollowsTheBaseDirectoryRules)
{
    const std::string home = (root_ / "home").string();
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/elsewhere/cfg", home.c_str(), "/elsewhere/cfg/autostart/change-resolution.desktop"},
        {"/elsewhere/cfg/", home.c_str(), "/elsewhere/cfg/autostart/change-resolution.desktop"},
        {"", home.c_str(), home + "/.config/autostart/change-resolution.desktop"},
        {"relative/cfg", home.c_str(), home + "/.config/autostart/change-resolution.desktop"},
        {nullptr, home.c_str(), home + "/.config/autostart/change-resolution.desktop"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        ScopedEnv homeEnv("HOME", c.home);
        EXPECT_EQ(AutostartEntryPath(), c.expected)
            << "XDG_CONFIG_HOME=" << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)");
    }

    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv homeEnv("HOME", nullptr);
    const std::string path = AutostartEntryPath();
    EXPECT_EQ(path.front(), '/') << "without HOME the password database names the home folder";
    EXPECT_TRUE(path.ends_with("/.config/autostart/change-resolution.desktop")) << path;
}

TEST_F(ModeStore, WritesAnEntryThatRunsTheCompanionsRestoreCommand)
{
    ASSERT_FALSE(fs::exists(configHome_));
    ASSERT_TRUE(StoreModeForLogin(kMode));

    EXPECT_TRUE(fs::is_directory(autostart())) << "the missing folders are created";
    const std::optional<std::string> text = ReadFile(entry());
    ASSERT_TRUE(text);
    const std::map<std::string, std::string> keys = EntryKeys(*text);
    std::vector<std::string> names;
    for (const auto& [name, value] : keys)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Comment", "Exec", "Name", "NoDisplay", "TryExec", "Type",
                                               "X-GNOME-Autostart-enabled"}));
    EXPECT_EQ(keys.at("Type"), "Application");
    EXPECT_EQ(keys.at("NoDisplay"), "true");
    EXPECT_EQ(keys.at("X-GNOME-Autostart-enabled"), "true");
    EXPECT_FALSE(keys.at("Name").empty());
    EXPECT_FALSE(keys.at("Comment").empty());
    EXPECT_EQ(DecodeString(keys.at("TryExec")), companion().string()) << "a desktop skips the entry without it";
    EXPECT_EQ(DecodeExec(keys.at("Exec")), RestoreArgv(companion().string(), "DUMMY0", "1024x768", "59.940"));
}

TEST_F(ModeStore, NastyOutputNamesArriveIntact)
{
    for (const std::string& name : kNastyNames) {
        ASSERT_TRUE(StoreModeForLogin({name, 1024, 768, 60000})) << name;
        const std::optional<std::string> text = ReadFile(entry());
        ASSERT_TRUE(text);
        EXPECT_EQ(DecodeExec(ExecKey(*text)), RestoreArgv(companion().string(), name, "1024x768", "60.000")) << name;
    }
}

TEST_F(ModeStore, RefusesNamesThatCannotBeWrittenAndKeepsTheOldEntry)
{
    // clang-format off
    const std::vector<std::string> refused = {
        "", "line\nbreak", "tab\there", "cr\rhere", std::string("nul\0byte", 8), "del\x7f", "esc\x1b[31m",
        "c1\xc2\x85", "bad utf8 \xff", "overlong \xc0\xaf", "surrogate \xed\xa0\x80", "cut \xe2\x82",
    };
    // clang-format on
    ASSERT_TRUE(StoreModeForLogin(kMode));
    const std::optional<std::string> before = ReadFile(entry());
    for (const std::string& name : refused) {
        EXPECT_FALSE(StoreModeForLogin({name, 800, 600, 60317})) << testing::PrintToString(name);
        EXPECT_EQ(ReadFile(entry()), before);
    }
    EXPECT_EQ(FilesIn(autostart()), std::vector<std::string>{"change-resolution.desktop"});
}

TEST_F(ModeStore, RefusedNameWritesNothingAtAll)
{
    EXPECT_FALSE(StoreModeForLogin({"a\nb", 1024, 768, 60000}));
    EXPECT_FALSE(fs::exists(configHome_)) << "not even the folder";
}

TEST_F(ModeStore, NoCompanionProgramWritesNothingAtAll)
{
    fs::remove(companion());
    EXPECT_FALSE(StoreModeForLogin(kMode));
    EXPECT_FALSE(fs::exists(configHome_)) << "not even the folder";
}

TEST_F(ModeStore, ReplacesTheEntryWholeByRename)
{
    ASSERT_TRUE(StoreModeForLogin(kMode));
    const std::optional<std::string> first = ReadFile(entry());
    // A reader that opened the old entry keeps seeing all of it: the new text
    // goes into another file, which then takes the entry's name.
    const fs::path oldLink = root_ / "old-entry";
    fs::create_hard_link(entry(), oldLink);

    ASSERT_TRUE(StoreModeForLogin(kOtherMode));
    EXPECT_EQ(ReadFile(oldLink), first);
    const std::optional<std::string> second = ReadFile(entry());
    ASSERT_TRUE(second);
    EXPECT_EQ(DecodeExec(ExecKey(*second)), RestoreArgv(companion().string(), "DUMMY0", "800x600", "60.317"));
    EXPECT_EQ(FilesIn(autostart()), std::vector<std::string>{"change-resolution.desktop"}) << "no temporary file left";
    EXPECT_EQ(fs::status(entry()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

std::size_t OpenDescriptors()
{
    const fs::directory_iterator fds("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(fs::begin(fds), fs::end(fds)));
}

// A store holds the entry it replaces open until the rename; committed or
// dropped, it lets it go.
TEST_F(ModeStore, LeavesNoDescriptorOpen)
{
    ASSERT_TRUE(StoreModeForLogin(kMode));
    const std::size_t before = OpenDescriptors();
    ASSERT_TRUE(StoreModeForLogin(kOtherMode));
    EXPECT_EQ(OpenDescriptors(), before) << "committed";
    {
        PendingModeStore dropped(kMode);
    }
    EXPECT_EQ(OpenDescriptors(), before) << "dropped";
    EXPECT_EQ(FilesIn(autostart()), std::vector<std::string>{"change-resolution.desktop"});
}

TEST_F(ModeStore, AReaderNeverSeesAPartialEntry)
{
    ASSERT_TRUE(StoreModeForLogin(kMode));
    const std::string a = *ReadFile(entry());
    ASSERT_TRUE(StoreModeForLogin(kOtherMode));
    const std::string b = *ReadFile(entry());

    std::atomic<bool> done = false;
    std::vector<std::string> torn;
    std::atomic<int> reads = 0;
    std::thread reader([&] {
        while (!done) {
            const std::optional<std::string> text = ReadFile(entry());
            ++reads;
            if (!text || (*text != a && *text != b))
                torn.push_back(text.value_or("(missing)"));
        }
    });
    bool stored = true;
    // Stores go on until the reader has had turns of its own: on a fast file
    // system such as tmpfs, forty stores can end before the reader first runs.
    for (int i = 0; i < 40 || reads < 40; ++i)
        stored = StoreModeForLogin(i % 2 == 0 ? kMode : kOtherMode) && stored;
    done = true;
    reader.join();

    EXPECT_TRUE(stored);
    EXPECT_GT(reads.load(), 0);
    EXPECT_TRUE(torn.empty()) << torn.size() << " partial reads, the first:\n" << torn.front();
}

TEST_F(ModeStore, AnEntryThatHoldsTheModeAlreadyIsNotWrittenAgain)
{
    ASSERT_TRUE(StoreModeForLogin(kMode));
    const std::optional<std::string> text = ReadFile(entry());
    struct stat before {};
    ASSERT_EQ(stat(entry().c_str(), &before), 0);

    ASSERT_TRUE(StoreModeForLogin(kMode));
    struct stat after {};
    ASSERT_EQ(stat(entry().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one renamed over it";
    EXPECT_EQ(ReadFile(entry()), text);
    EXPECT_EQ(FilesIn(autostart()), std::vector<std::string>{"change-resolution.desktop"});
}

TEST_F(ModeStore, AnEntryThatHoldsTheSameTextInAnotherFormIsWrittenAgain)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& entry)> arrange;
    };
    const std::vector<Case> cases = {
        {"other mode bits",
         [](const fs::path& entry) { fs::permissions(entry, fs::perms::owner_read | fs::perms::owner_write); }},
        {"a link to a file that holds it",
         [this](const fs::path& entry) {
             const fs::path elsewhere = root_ / "elsewhere.desktop";
             fs::rename(entry, elsewhere);
             fs::create_symlink(elsewhere, entry);
         }},
        {"a longer file that starts with it",
         [](const fs::path& entry) { WriteFile(entry, *ReadFile(entry) + "Hidden=true\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StoreModeForLogin(kMode));
        const std::optional<std::string> text = ReadFile(entry());
        c.arrange(entry());

        ASSERT_TRUE(StoreModeForLogin(kMode));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry())));
        EXPECT_EQ(ReadFile(entry()), text);
        EXPECT_EQ(fs::status(entry()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        fs::remove(root_ / "elsewhere.desktop");
    }
}

// A store that found its text in the entry looks again when it commits: a
// store that named another entry meanwhile does not have the last word.
TEST_F(ModeStore, AnEntryReplacedMeanwhileIsWrittenAtTheCommit)
{
    ASSERT_TRUE(StoreModeForLogin(kMode));
    const std::optional<std::string> text = ReadFile(entry());
    PendingModeStore pending(kMode);
    ASSERT_TRUE(StoreModeForLogin(kOtherMode));
    ASSERT_NE(ReadFile(entry()), text);

    EXPECT_TRUE(pending.commit());
    EXPECT_EQ(ReadFile(entry()), text);
    EXPECT_EQ(FilesIn(autostart()), std::vector<std::string>{"change-resolution.desktop"}) << "no temporary file left";
}

struct Failure {
    const char* name;
    bool entryExists;
    // Prepares the failure in the test's config folder; false skips the case.
    std::function<bool(const fs::path& autostart)> arrange;
    // Whether writes break off after a few bytes while the mode is stored.
    bool breakWrites = false;
    // Whether the failure lies in mode bits, which the superuser writes past.
    bool needsUnprivilegedUser = false;
};

// Runs the current case again in a process of its own as nobody, so that the
// mode bits hold for it; its output is this case's. Skips when setpriv is missing.
void RunAgainAsUnprivilegedUser()
{
    if (std::system("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "no setpriv to run this case as an unprivileged user";
    const testing::TestInfo& info = *testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(info.test_suite_name()) + "." + info.name();
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    const std::string command =
        "setpriv --reuid=65534 --regid=65534 --clear-groups '" + program + "' --gtest_filter='" + filter + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

void PrintTo(const Failure& failure, std::ostream* os)
{
    *os << failure.name;
}

class ModeStoreFailure : public ModeStore, public testing::WithParamInterface<Failure> {};

// Writes are limited to a few bytes while it lives, so a write breaks off
// after the temporary file has been made.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_P(ModeStoreFailure, ReturnsFalseAndLeavesTheOldEntryAsItWas)
{
    const Failure& failure = GetParam();
    if (failure.needsUnprivilegedUser && geteuid() == 0)
        return RunAgainAsUnprivilegedUser();
    if (failure.entryExists)
        ASSERT_TRUE(StoreModeForLogin(kMode));
    else
        fs::create_directories(configHome_);
    if (!failure.arrange(autostart()))
        GTEST_SKIP() << "cannot arrange this failure here";

    const bool isFolder = fs::is_directory(autostart());
    const std::vector<std::string> filesBefore = isFolder ? FilesIn(autostart()) : std::vector<std::string>{};
    const std::optional<std::string> before = ReadFile(isFolder ? entry() : autostart());
    bool stored = false;
    {
        std::optional<ScopedFileSizeLimit> limit;
        if (failure.breakWrites)
            limit.emplace(16);
        stored = StoreModeForLogin(kOtherMode);
    }
    std::error_code ignored;
    fs::permissions(autostart(), fs::perms::owner_all, fs::perm_options::add, ignored);

    EXPECT_FALSE(stored);
    EXPECT_EQ(ReadFile(isFolder ? entry() : autostart()), before);
    if (isFolder) {
        EXPECT_EQ(FilesIn(autostart()), filesBefore) << "no temporary file left";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ModeStoreFailure, ModeStoreFailure,
    testing::Values(
        Failure{"autostart is a file", false,
                [](const fs::path& autostart) {
                    WriteFile(autostart, "not a folder\n");
                    return true;
                }},
        Failure{"entry is a folder", false,
                [](const fs::path& autostart) {
                    fs::create_directories(autostart / "change-resolution.desktop");
                    return true;
                }},
        Failure{"write breaks off", true, [](const fs::path&) { return true; }, true},
        Failure{"companion program is gone", true,
                [](const fs::path&) {
                    // The one beside the running program; none is installed.
                    return fs::remove(fs::path(CompanionLookup().runningProgram).parent_path() / "changeres");
                }},
        Failure{"folder is read-only", true,
                [](const fs::path& autostart) {
                    fs::permissions(autostart, fs::perms::owner_read | fs::perms::owner_exec);
                    return true;
                }, false, true}),
    [](const testing::TestParamInfo<Failure>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::erase(name, '-');
        return name;
    });
// clang-format on

} // namespace
