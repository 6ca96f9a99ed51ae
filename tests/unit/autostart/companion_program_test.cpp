// The entry runs the companion program, found beside the running program or
// where the build installs it; an entry that could never run is not stored.
#include "platform/display/autostart/CompanionProgram.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using display::autostart::CompanionLookup;
using display::autostart::CompanionPlaces;
using namespace autostart_tests;

namespace {

// Each test looks for the companion in places of its own, in its own folder,
// and puts this process's places back afterwards.
class CompanionProgram : public testing::Test {
protected:
    // CompanionLookup() gives access to places shared by the whole process, which a test
    // overwrites by assignment. The copy kept here lets TearDown put them back, even after a
    // failed assertion.
    void SetUp() override { ownLookup_ = CompanionLookup(); }
    void TearDown() override { CompanionLookup() = ownLookup_; }

    ScratchFolder scratch_{"companion-program-test"};
    // Members are initialised in the order they are declared, so scratch_ must stay above root_.
    const fs::path root_ = scratch_.path();
    CompanionPlaces ownLookup_;
};

TEST_F(CompanionProgram, CompanionIsTheOneBesideTheRunningProgramElseTheInstalledOneElseNone)
{
    enum class Thing { Nothing, Program, PlainFile, Folder };
    enum class Found { Beside, Installed, None };
    struct Case {
        const char* name;
        const char* runningFolder; // empty: the running program is unknown
        Thing beside;
        Thing installed;
        Found expected;
    };
    // In the line-break row a runnable program does stand beside the running one, but its path
    // cannot be written as an entry value, so the lookup must go on to the installed place instead
    // of giving up.
    const std::vector<Case> cases = {
        {"both there", "bin", Thing::Program, Thing::Program, Found::Beside},
        {"none beside", "bin", Thing::Nothing, Thing::Program, Found::Installed},
        {"beside cannot run", "bin", Thing::PlainFile, Thing::Program, Found::Installed},
        {"beside is a folder", "bin", Thing::Folder, Thing::Program, Found::Installed},
        {"beside cannot stand in an entry", "line\nbreak", Thing::Program, Thing::Program, Found::Installed},
        {"running program unknown", "", Thing::Nothing, Thing::Program, Found::Installed},
        {"neither there", "bin", Thing::Nothing, Thing::Nothing, Found::None},
        {"installed cannot run", "bin", Thing::PlainFile, Thing::PlainFile, Found::None},
        {"installed is a folder", "bin", Thing::Folder, Thing::Folder, Found::None},
        {"nothing known", "", Thing::Nothing, Thing::Nothing, Found::None},
    };
    // The parent folder is made even for Nothing, so that case means an existing folder without
    // the companion in it.
    const auto place = [](Thing thing, const fs::path& path) {
        fs::create_directories(path.parent_path());
        if (thing == Thing::Program)
            WriteProgram(path);
        else if (thing == Thing::PlainFile)
            WriteFile(path, "#!/bin/sh\n");
        else if (thing == Thing::Folder)
            fs::create_directories(path);
    };
    int number = 0;
    for (const Case& c : cases) {
        // A numbered folder for each case, case1, case2 and so on, keeps a program placed for one
        // row from being found in a later one.
        const fs::path folder = root_ / ("case" + std::to_string(++number));
        // With an empty runningFolder this path is changeres directly in the case's folder;
        // nothing is placed there and no row expects it.
        const fs::path beside = folder / c.runningFolder / "changeres";
        const fs::path installed = folder / "usr" / "bin" / "changeres";
        if (*c.runningFolder != '\0')
            place(c.beside, beside);
        place(c.installed, installed);
        // The running program's file is never created: the lookup has to work from its path alone,
        // taking the folder and looking for changeres there.
        CompanionLookup() = {*c.runningFolder != '\0' ? (folder / c.runningFolder / "change-resolution").string() : "",
                             installed.string()};
        // The empty optional in the last branch gives the whole conditional its type; the two
        // string branches convert to it.
        const std::optional<std::string> expected = c.expected == Found::Beside      ? beside.string()
                                                    : c.expected == Found::Installed ? installed.string()
                                                                                     : std::optional<std::string>();
        // The suite's fixture has the function's name.
        EXPECT_EQ(display::autostart::CompanionProgram(), expected) << c.name;
    }
}

TEST_F(CompanionProgram, CompanionIsLookedForBesideThisProcessAndWhereTheBuildInstalls)
{
    // SetUp saved these places before the test could change them, so they are the process's own.
    // The link /proc/self/exe names the executable that is running.
    EXPECT_EQ(ownLookup_.runningProgram, fs::read_symlink("/proc/self/exe").string());
    // Only the path's form is checked, absolute and ending in the companion's name, because the
    // folder between depends on how the build is configured.
    EXPECT_EQ(ownLookup_.installed.front(), '/') << ownLookup_.installed;
    EXPECT_TRUE(ownLookup_.installed.ends_with("/changeres")) << ownLookup_.installed;
}

} // namespace
