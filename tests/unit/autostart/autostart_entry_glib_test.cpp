// GLib's desktop entry parser as the oracle: `gio launch` runs an entry as a
// desktop session does. The entry's text is the very text that is stored, with
// a probe that records its arguments in place of the companion program.
#include "platform/display/autostart/AutostartEntry.h"

#include "DesktopEntryReader.h"
#include "NastyOutputNames.h"
#include "ScopedEnv.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace display::autostart;
using namespace autostart_tests;

extern char** environ;

namespace {

std::optional<std::string> FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + program;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

int RunProgram(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& argument : argv)
        args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::vector<std::string>> AwaitArguments(const fs::path& file)
{
    for (int i = 0; i < 500; ++i) {
        if (const std::optional<std::string> text = ReadFile(file)) {
            std::vector<std::string> argv;
            std::istringstream fields(*text);
            for (std::string field; std::getline(fields, field, '\0');)
                argv.push_back(field);
            return argv;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(AutostartEntry, GLibLaunchesTheEntryWithEveryArgumentIntact)
{
    const ScratchFolder scratch("autostart-entry-glib-test");
    const fs::path& root = scratch.path();
    // gio reads no settings of the user's own.
    const ScopedEnv xdg("XDG_CONFIG_HOME", (root / "config").c_str());
    const std::optional<std::string> gio = FindOnPath("gio");
    if (!gio)
        GTEST_SKIP() << "GLib's gio is not installed (Debian package libglib2.0-bin)";

    // The probe's own path needs quoting too. It holds no '%': GLib looks for
    // the program before it turns "%%" back into '%', so it would not find it.
    const fs::path probeFolder = root / "probe $HOME \"dir\" \\";
    fs::create_directories(probeFolder);
    const fs::path probe = probeFolder / "probe `x`";
    WriteFile(probe, "#!/bin/sh\n"
                     "printf '%s\\0' \"$@\" > \"$PROBE_OUT.part\" && mv \"$PROBE_OUT.part\" \"$PROBE_OUT\"\n");
    fs::permissions(probe, fs::perms::owner_all);
    const fs::path out = root / "arguments";
    ScopedEnv probeOut("PROBE_OUT", out.c_str());

    std::vector<std::string> names = kNastyNames;
    names.push_back("DUMMY0");
    for (const std::string& name : names) {
        const std::optional<std::string> text = AutostartEntryText({name, 1024, 768, 59940}, probe.string());
        ASSERT_TRUE(text) << name;
        const fs::path entryFile = root / "probe.desktop";
        WriteFile(entryFile, *text);
        fs::remove(out);

        ASSERT_EQ(RunProgram({*gio, "launch", entryFile.string()}), 0) << *text;
        const std::optional<std::vector<std::string>> received = AwaitArguments(out);
        ASSERT_TRUE(received) << "the probe did not run for " << name;
        std::vector<std::string> expected = RestoreArgv(probe.string(), name, "1024x768", "59.940");
        expected.erase(expected.begin());
        EXPECT_EQ(*received, expected) << *text;
    }
    EXPECT_FALSE(fs::exists("pwned")) << "no name ran a command";
}

} // namespace
