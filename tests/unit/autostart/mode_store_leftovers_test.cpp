// A store that was killed between writing its temporary file and renaming it
// leaves that file beside the entry; the next store clears it away, but never
// the file of a writer that is still at work, nor a file that is not ours.
#include "platform/display/autostart/CompanionProgram.h"
#include "platform/display/autostart/ModeStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace display::autostart;

namespace {

namespace fs = std::filesystem;

// Puts one file into a scratch autostart folder, stores a mode, and compares the folder's listing
// with what should remain. Each Leftover row sets the file's name, age and lock, and says whether
// the store must clear it. The fixture points XDG_CONFIG_HOME and the companion lookup into the
// scratch folder before the store and puts both back afterwards.
constexpr char kEntryName[] = "change-resolution.desktop";

struct Leftover {
    // Becomes the last part of the test's name, where googletest accepts only ASCII letters,
    // digits and underscores.
    const char* what;
    const char* name;
    int ageSeconds;
    bool lockedByItsWriter;
    bool cleared;
};

class LeftoverTemporaryFiles : public testing::TestWithParam<Leftover> {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "mode-store-leftovers.XXXXXX").string();
        // mkdtemp writes the chosen letters over the X signs in the buffer itself, so root_ is
        // taken from pattern only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            oldConfigHome_ = old;
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        oldLookup_ = CompanionLookup();
        const fs::path companion = root_ / "bin" / "changeres";
        fs::create_directories(companion.parent_path());
        std::ofstream(companion) << "#!/bin/sh\n";
        fs::permissions(companion, fs::perms::owner_all);
        // A store fails without a companion, so a runnable one stands beside the program named
        // here. The installed place is empty, which keeps the build's own programs out of the
        // test.
        CompanionLookup() = {(root_ / "bin" / "change-resolution").string(), ""};
        fs::create_directories(autostart());
    }
    void TearDown() override
    {
        CompanionLookup() = oldLookup_;
        if (oldConfigHome_.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", oldConfigHome_.c_str(), 1);
        // The lock lasts as long as this descriptor, so it is closed only here, after the store
        // has run.
        if (lockFd_ >= 0)
            close(lockFd_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path autostart() const { return root_ / "config" / "autostart"; }

    // A file as a writer leaves it, written ageSeconds ago, and held locked as
    // a live writer holds its own.
    void leave(const Leftover& leftover)
    {
        const fs::path path = autostart() / leftover.name;
        // The unnamed stream closes at the end of this statement. A stream still open could write
        // its text later and undo the age set next.
        std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=half";
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(leftover.ageSeconds));
        if (leftover.lockedByItsWriter) {
            // A flock lock belongs to the opened file, not to the process, so the store meets it
            // as a foreign lock although both run in this process. Reading access is enough to
            // take it.
            lockFd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(lockFd_, 0);
            ASSERT_EQ(flock(lockFd_, LOCK_EX), 0);
        }
    }

    std::vector<std::string> filesInAutostart() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& item : fs::directory_iterator(autostart()))
            names.push_back(item.path().filename().string());
        // A directory is listed in no fixed order, so both sides of the comparison are sorted.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path root_;
    std::string oldConfigHome_;
    CompanionPlaces oldLookup_;
    int lockFd_ = -1;
};

TEST_P(LeftoverTemporaryFiles, NextStoreClearsOnlyThoseOfDeadWriters)
{
    const Leftover& leftover = GetParam();
    leave(leftover);

    ASSERT_TRUE(StoreModeForLogin({"DUMMY0", 1024, 768, 60004}));

    // The new entry is always expected; the leftover joins it only in rows that keep it.
    std::vector<std::string> expected{kEntryName};
    if (!leftover.cleared)
        expected.push_back(leftover.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesInAutostart(), expected);
}

// The rows differ from the first in few points. Without a lock, a file 3 seconds old goes but one
// of 0 seconds stays, as its writer may not have locked it yet; a lock keeps even one of 60
// seconds. After the last dot, a1B2c3 has the six letters or digits of a temporary name, a1B2c3d
// has seven, and a1-2c3 holds a hyphen, so the last two stay.
INSTANTIATE_TEST_SUITE_P(
    LeftoverTemporaryFiles, LeftoverTemporaryFiles,
    testing::Values(Leftover{"of_a_killed_writer", ".change-resolution.desktop.a1B2c3", 60, false, true},
                    Leftover{"of_a_writer_killed_just_now", ".change-resolution.desktop.Zz9Yy8", 3, false, true},
                    Leftover{"of_a_live_writer", ".change-resolution.desktop.q7W8e9", 60, true, false},
                    Leftover{"just_created_not_yet_locked", ".change-resolution.desktop.r5T6y7", 0, false, false},
                    Leftover{"with_more_letters_than_ours", ".change-resolution.desktop.a1B2c3d", 60, false, false},
                    Leftover{"with_other_signs_than_ours", ".change-resolution.desktop.a1-2c3", 60, false, false},
                    Leftover{"another_programs_entry", "other.desktop", 60, false, false},
                    Leftover{"another_programs_hidden_file", ".other.desktop.a1B2c3", 60, false, false}),
    [](const testing::TestParamInfo<Leftover>& info) { return std::string(info.param.what); });

} // namespace
