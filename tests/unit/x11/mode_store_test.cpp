// The committed mode is kept as an autostart entry that runs the companion
// program at login. Output names come from outside, so the entry's command
// line must carry any name intact and never let one change what is run; and
// the entry is replaced whole or not at all.
#include "platform/display/x11/AutostartEntry.h"
#include "platform/display/x11/CompanionProgram.h"
#include "platform/display/x11/DesktopEntryValue.h"
#include "platform/display/x11/RestoreCommandLine.h"
#include "platform/display/x11/ModeStore.h"
#include "tests/support/DesktopEntryDecoding.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace display::x11;


// Stores display modes for login in a throwaway folder and checks the autostart entry that
// results. The fixture points XDG_CONFIG_HOME and the companion lookup into that folder and puts
// both back afterwards, as they are state the tests share. Entry text goes from StoreModeForLogin
// or AutostartEntryText through EntryKeys and DecodeExec, and the decoded arguments are compared
// with RestoreArgv. Later tests force the store to fail through a table of arranged failures, and
// one launches the text with GLib where gio is installed.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable, which is a different case from setting it to an empty
    // string.
    ScopedEnv(const char* name, const char* value)
        : name_(name)
    {
        // The old value is copied before the variable changes, because the pointer from getenv may
        // not stay valid after setenv or unsetenv.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // An empty old_ means the variable did not exist before, so it is removed again instead of
        // being left as an empty string.
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    // A copy would put the old value back a second time, at the end of its own life.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Gives no value when the file cannot be opened, so callers can tell a missing file from an empty
// one.
std::optional<std::string> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the function returns. An existing file is emptied first.
    std::ofstream(path, std::ios::binary) << text;
}

// A string value read back by the Desktop Entry rules.
std::string DecodeString(const std::string& value)
{
    std::string problem;
    const std::optional<std::string> decoded = entry_decoding::DecodeStringValue(value, problem);
    // ADD_FAILURE marks the test as failed but does not stop it, so an empty string is returned
    // for the caller to go on with.
    if (!decoded)
        ADD_FAILURE() << problem << " in " << value;
    return decoded.value_or("");
}

// The keys of an entry that is one [Desktop Entry] group of "Key=value"
// lines, as written: values not yet decoded.
std::map<std::string, std::string> EntryKeys(const std::string& entry)
{
    std::istringstream lines(entry);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "[Desktop Entry]");
    std::map<std::string, std::string> keys;
    while (std::getline(lines, line)) {
        // Only the first equals sign separates key and value, so a value may hold more of them.
        // Position 0 would mean an empty key.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            ADD_FAILURE() << "not a key: " << line;
            continue;
        }
        // emplace refuses a key that is already there, which turns a repeated key into a failure.
        EXPECT_TRUE(keys.emplace(line.substr(0, equals), line.substr(equals + 1)).second) << "twice: " << line;
    }
    // getline returns the last line alike with or without a newline after it, so the final newline
    // needs a check of its own.
    EXPECT_TRUE(entry.ends_with('\n'));
    return keys;
}

// A missing key fails the test and yields an empty string, which the decoders then receive.
std::string Key(const std::string& entry, const std::string& key)
{
    const std::map<std::string, std::string> keys = EntryKeys(entry);
    const auto found = keys.find(key);
    if (found == keys.end()) {
        ADD_FAILURE() << "no " << key << " key in:\n" << entry;
        return {};
    }
    return found->second;
}

std::string ExecKey(const std::string& entry)
{
    // The value is still encoded: DecodeExec has to undo both the string escapes and the quoting.
    return Key(entry, "Exec");
}

std::string TryExecOf(const std::string& entry)
{
    // TryExec holds a plain string value and not a command line, so only the string escapes are
    // undone.
    return DecodeString(Key(entry, "TryExec"));
}

// The Desktop Entry rules read back, independently of the code under test.
std::vector<std::string> DecodeExec(const std::string& value)
{
    std::string problem;
    const std::optional<std::vector<std::string>> argv = entry_decoding::DecodeExecValue(value, problem);
    if (!argv)
        ADD_FAILURE() << problem << " in " << value;
    return argv.value_or(std::vector<std::string>{});
}

// The program itself comes first, as in argv. Size and refresh are passed as the text expected on
// the command line, such as 1024x768 and 59.940.
std::vector<std::string> RestoreArgv(const std::string& program, const std::string& output, const std::string& size,
                                     const std::string& refresh)
{
    return {program, "restore", "--output", output, "--mode", size, "--refresh", refresh};
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    // The iterator leaves out only the dot and dot-dot entries, so a hidden temporary file would
    // show up in the list. Its order is unspecified, hence the sort.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Both modes name the same output but differ in size and rate, so their entries differ in text and
// a test can tell which one was stored.
const StoredMode kMode{"DUMMY0", 1024, 768, 59940};
const StoredMode kOtherMode{"DUMMY0", 800, 600, 60317};

// Output names that a careless quoting would split, expand or run.
const std::vector<std::string> kNastyNames = {
    "two words",   "a\"quote",     "$HOME",      "$(touch pwned)", "`touch pwned`", "back\\slash",
    "\\\\",        "100%",         "%u %F",      "a;b",            "a&&b|c>d",      "'single'",
    "trailing\\",  "-x",           "--mode",     "é ü 画面",       "\\$\\\"\\`",    " lead and trail ",
};

void WriteProgram(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    WriteFile(path, "#!/bin/sh\n");
    // The owner's execute bit is what makes this a program to the lookup; the same text written by
    // WriteFile alone serves as the plain file that cannot run.
    fs::permissions(path, fs::perms::owner_all);
}

// Every test looks for the companion in places of its own: beside a running
// program in the test's folder, where a companion stands, and at an installed
// path where none does. So no test hangs on the build's programs, and a test
// may take the companion away.
class ModeStore : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so it needs a buffer that can be written to,
        // and pattern holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "mode-store-test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The config folder is only named and not created, because some tests check that a store
        // creates it and others that a refused store does not.
        configHome_ = root_ / "config";
        xdg_.emplace("XDG_CONFIG_HOME", configHome_.c_str());
        // The original places must be saved before they are overwritten below; TearDown puts them
        // back and one test examines them.
        ownLookup_ = CompanionLookup();
        WriteProgram(companion());
        // The first path stands for the running program. No such file is made, since only its
        // folder matters for finding the companion beside it.
        CompanionLookup() = {(root_ / "bin" / "change-resolution").string(),
                             (root_ / "installed" / "changeres").string()};
    }
    void TearDown() override
    {
        CompanionLookup() = ownLookup_;
        xdg_.reset();
        std::error_code ignored;
        // One failure case makes this folder read-only, and its contents could not be deleted
        // until the owner may write again. The folder may also not exist, so errors are ignored.
        fs::permissions(autostart(), fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }

    fs::path autostart() const { return configHome_ / "autostart"; }
    fs::path entry() const { return autostart() / "change-resolution.desktop"; }
    fs::path companion() const { return root_ / "bin" / "changeres"; }

    fs::path root_;
    fs::path configHome_;
    std::optional<ScopedEnv> xdg_;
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
    // An absolute folder is used, with a trailing slash not doubled. An empty, relative or unset
    // value falls back to .config under HOME.
    const std::vector<Case> cases = {
        {"/elsewhere/cfg", home.c_str(), "/elsewhere/cfg/autostart/change-resolution.desktop"},
        {"/elsewhere/cfg/", home.c_str(), "/elsewhere/cfg/autostart/change-resolution.desktop"},
        {"", home.c_str(), home + "/.config/autostart/change-resolution.desktop"},
        {"relative/cfg", home.c_str(), home + "/.config/autostart/change-resolution.desktop"},
        {nullptr, home.c_str(), home + "/.config/autostart/change-resolution.desktop"},
    };
    for (const Case& c : cases) {
        // These hide the fixture's own setting for one round and put it back at the end of each
        // pass.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        ScopedEnv homeEnv("HOME", c.home);
        EXPECT_EQ(AutostartEntryPath(), c.expected)
            << "XDG_CONFIG_HOME=" << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)");
    }

    // With both variables unset the home folder depends on the account running the test, so only
    // the start and the end of the path can be checked.
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv homeEnv("HOME", nullptr);
    const std::string path = AutostartEntryPath();
    EXPECT_EQ(path.front(), '/') << "without HOME the password database names the home folder";
    EXPECT_TRUE(path.ends_with("/.config/autostart/change-resolution.desktop")) << path;
}

TEST_F(ModeStore, WritesAnEntryThatRunsTheCompanionsRestoreCommand)
{
    // Makes sure the folder is missing beforehand, so that the check after the store proves it was
    // created.
    ASSERT_FALSE(fs::exists(configHome_));
    ASSERT_TRUE(StoreModeForLogin(kMode));

    EXPECT_TRUE(fs::is_directory(autostart())) << "the missing folders are created";
    const std::optional<std::string> text = ReadFile(entry());
    ASSERT_TRUE(text);
    const std::map<std::string, std::string> keys = EntryKeys(*text);
    std::vector<std::string> names;
    for (const auto& [name, value] : keys)
        names.push_back(name);
    // The map is sorted by key, so the expected names stand in alphabetical order. The list is
    // exact: a key added to the entry must be added here too.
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

TEST_F(ModeStore, TryExecIsTheProgramAsAStringValue)
{
    // Backslashes are doubled, and only the first of the leading blanks becomes an escape: two
    // blanks before a word give one escape and one plain blank. Trailing blanks, dollar signs,
    // quotes and percent signs stay as they are, since this value is not a command line.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/usr/bin/changeres", "/usr/bin/changeres"},
        {"/opt/back\\slash/changeres", "/opt/back\\\\slash/changeres"},
        {"/trailing\\", "/trailing\\\\"},
        {"\\\\", "\\\\\\\\"},
        {" /lead/blank", "\\s/lead/blank"},
        {"  two", "\\s two"},
        {"/two words/ and a trailing blank ", "/two words/ and a trailing blank "},
        {"/$HOME/`id`/\"q\"/100%/a;b/changeres", "/$HOME/`id`/\"q\"/100%/a;b/changeres"},
        {"/é ü 画面/changeres", "/é ü 画面/changeres"},
    };
    for (const auto& [program, value] : cases) {
        EXPECT_EQ(StringValue(program), value) << program;
        const std::optional<std::string> text = AutostartEntryText(kMode, program);
        ASSERT_TRUE(text) << program;
        EXPECT_EQ(TryExecOf(*text), program);
        // The same path also opens the Exec line under stricter quoting, and both keys must decode
        // to the same program.
        EXPECT_EQ(DecodeExec(ExecKey(*text)).front(), program);
    }
    // Control characters and invalid UTF-8 have no accepted form here, so both the value and the
    // whole entry are refused.
    for (const std::string& program : {std::string("/line\nbreak"), std::string("/tab\there"), std::string("/cr\r"),
                                       std::string("/nul\0byte", 10), std::string("/bad \xff")}) {
        EXPECT_EQ(StringValue(program), std::nullopt) << testing::PrintToString(program);
        EXPECT_EQ(AutostartEntryText(kMode, program), std::nullopt) << testing::PrintToString(program);
    }
}

TEST_F(ModeStore, CompanionIsTheOneBesideTheRunningProgramElseTheInstalledOneElseNone)
{
    enum class Thing { Nothing, Program, PlainFile, Folder };
    enum class Found { Beside, Installed, None };
    struct Case {
        const char* name;
        const char* runningFolder;  // empty: the running program is unknown
        Thing beside;
        Thing installed;
        Found expected;
    };
    // A companion beside the running program wins only if it is a file that can run and its path
    // can be written in an entry. The folder with a line break holds a good program, yet the
    // installed one is chosen.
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
        // Each case has a folder of its own, so files placed for an earlier case cannot be found
        // by a later one.
        const fs::path folder = root_ / ("case" + std::to_string(++number));
        const fs::path beside = folder / c.runningFolder / "changeres";
        const fs::path installed = folder / "usr" / "bin" / "changeres";
        // With no running program known there is no folder to look beside, so nothing is placed
        // there and the lookup gets an empty path.
        if (*c.runningFolder != '\0')
            place(c.beside, beside);
        place(c.installed, installed);
        CompanionLookup() = {*c.runningFolder != '\0' ? (folder / c.runningFolder / "change-resolution").string() : "",
                             installed.string()};
        const std::optional<std::string> expected = c.expected == Found::Beside      ? beside.string()
                                                    : c.expected == Found::Installed ? installed.string()
                                                                                     : std::optional<std::string>();
        EXPECT_EQ(CompanionProgram(), expected) << c.name;
    }
}

TEST_F(ModeStore, CompanionIsLookedForBesideThisProcessAndWhereTheBuildInstalls)
{
    // SetUp has already replaced the live lookup, so the saved one is examined. On Linux this link
    // names the executable of the current process.
    EXPECT_EQ(ownLookup_.runningProgram, fs::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(ownLookup_.installed.front(), '/') << ownLookup_.installed;
    EXPECT_TRUE(ownLookup_.installed.ends_with("/changeres")) << ownLookup_.installed;
}

TEST_F(ModeStore, RefreshIsWrittenAsExactMillihertz)
{
    // The part after the point is always three digits, so 5 millihertz is 0.005 and not 0.5. The
    // largest value, 4294967295, gives 4294967.295 and would not fit a signed 32-bit number.
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {60000, "60.000"}, {59940, "59.940"}, {74760, "74.760"}, {5, "0.005"}, {0, "0.000"},
        {UINT32_MAX, "4294967.295"},
    };
    for (const auto& [milliHz, text] : cases) {
        const StoredMode mode{"DUMMY0", 4294967295u, 1, milliHz};
        EXPECT_EQ(RestoreCommand(mode, "/p"), RestoreArgv("/p", "DUMMY0", "4294967295x1", text));
    }
}

TEST_F(ModeStore, QuotesEveryArgumentAsTheDesktopEntryRulesAsk)
{
    // Two layers add up. Quoting turns a quote into backslash and quote, then the string escapes
    // double that backslash. A backslash in the argument therefore ends as four, a percent sign is
    // doubled once, and an empty argument stays as a pair of quotes so that it is not lost.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DUMMY0", R"("DUMMY0")"},
        {"two words", R"("two words")"},
        {"a\"b", R"("a\\"b")"},
        {"$HOME", R"("\\$HOME")"},
        {"`id`", R"("\\`id\\`")"},
        {"a\\b", R"("a\\\\b")"},
        {"100%", R"("100%%")"},
        {"a;b", R"("a;b")"},
        {"", R"("")"},
    };
    for (const auto& [argument, quoted] : cases)
        EXPECT_EQ(QuoteExecArgument(argument), quoted) << argument;
}

TEST_F(ModeStore, NastyOutputNamesArriveIntact)
{
    // Every name replaces the entry of the one before, and the text is read from disk, so the
    // whole way through the file is covered.
    for (const std::string& name : kNastyNames) {
        ASSERT_TRUE(StoreModeForLogin({name, 1024, 768, 60000})) << name;
        const std::optional<std::string> text = ReadFile(entry());
        ASSERT_TRUE(text);
        EXPECT_EQ(DecodeExec(ExecKey(*text)), RestoreArgv(companion().string(), name, "1024x768", "60.000")) << name;
    }
}

TEST_F(ModeStore, RefusesNamesThatCannotBeWrittenAndKeepsTheOldEntry)
{
    // The names cover an empty one, control characters including DEL and the two-byte C1 range,
    // and broken UTF-8: a stray byte, an overlong form, a surrogate and a cut sequence. The name
    // with a NUL gives its length, because the string would otherwise end at the NUL.
    const std::vector<std::string> refused = {
        "", "line\nbreak", "tab\there", "cr\rhere", std::string("nul\0byte", 8), "del\x7f", "esc\x1b[31m",
        "c1\xc2\x85", "bad utf8 \xff", "overlong \xc0\xaf", "surrogate \xed\xa0\x80", "cut \xe2\x82",
    };
    ASSERT_TRUE(StoreModeForLogin(kMode));
    const std::optional<std::string> before = ReadFile(entry());
    for (const std::string& name : refused) {
        EXPECT_FALSE(StoreModeForLogin({name, 800, 600, 60317})) << testing::PrintToString(name);
        // Checked after each name, so a refusal that damaged the entry is reported with the name
        // that did it.
        EXPECT_EQ(ReadFile(entry()), before);
    }
    EXPECT_EQ(FilesIn(autostart()), std::vector<std::string>{"change-resolution.desktop"});
}

TEST_F(ModeStore, RefusedNameWritesNothingAtAll)
{
    // The name has to be refused before any folder is made, otherwise the config folder would be
    // left behind.
    EXPECT_FALSE(StoreModeForLogin({"a\nb", 1024, 768, 60000}));
    EXPECT_FALSE(fs::exists(configHome_)) << "not even the folder";
}

TEST_F(ModeStore, NoCompanionProgramWritesNothingAtAll)
{
    // The fixture installs no second companion, so removing this one leaves the lookup with
    // nothing to find.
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
    // The hard link keeps the old file reachable after its name is taken over. Had the store
    // written into the same file, the text behind the link would change as well.
    fs::create_hard_link(entry(), oldLink);

    ASSERT_TRUE(StoreModeForLogin(kOtherMode));
    EXPECT_EQ(ReadFile(oldLink), first);
    const std::optional<std::string> second = ReadFile(entry());
    ASSERT_TRUE(second);
    EXPECT_EQ(DecodeExec(ExecKey(*second)), RestoreArgv(companion().string(), "DUMMY0", "800x600", "60.317"));
    EXPECT_EQ(FilesIn(autostart()), std::vector<std::string>{"change-resolution.desktop"}) << "no temporary file left";
    // The mask keeps the permission bits only. The expected mode is 0644: the owner may write and
    // everyone may read.
    EXPECT_EQ(fs::status(entry()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(ModeStore, AReaderNeverSeesAPartialEntry)
{
    ASSERT_TRUE(StoreModeForLogin(kMode));
    // The two complete texts are taken beforehand, so the reader can recognise any other content
    // as torn.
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
            // A missing file counts as torn too, because a rename over the old entry leaves no
            // moment without one. The vector is touched by this thread alone until the join.
            if (!text || (*text != a && *text != b))
                torn.push_back(text.value_or("(missing)"));
        }
    });
    // In the loop below the store stands before the conjunction, so it still runs after an earlier
    // store has failed, and one failure is enough to leave this false.
    bool stored = true;
    // Stores go on until the reader has had turns of its own: on a fast file
    // system such as tmpfs, forty stores can end before the reader first runs.
    for (int i = 0; i < 40 || reads < 40; ++i)
        stored = StoreModeForLogin(i % 2 == 0 ? kMode : kOtherMode) && stored;
    done = true;
    reader.join();

    EXPECT_TRUE(stored);
    EXPECT_GT(reads.load(), 0);
    // The message is built only when the check fails, so front is not called on an empty vector.
    EXPECT_TRUE(torn.empty()) << torn.size() << " partial reads, the first:\n" << torn.front();
}

// One way to make a store fail: whether an entry is stored beforehand, how the failure is
// arranged, and whether writes are cut short. The same test body runs for each of them.
struct Failure {
    const char* name;
    bool entryExists;
    // Prepares the failure in the test's config folder; false skips the case.
    std::function<bool(const fs::path& autostart)> arrange;
    // Whether writes break off after a few bytes while the mode is stored.
    bool breakWrites = false;
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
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
        // Crossing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error that the code under test can handle, so it must be ignored
        // before the limit is lowered.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        // Only the soft limit is lowered. An unprivileged process could not raise a lowered hard
        // limit again.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit()
    {
        // The limit goes back before the signal handler, so there is no moment when a write could
        // still hit the limit and end the process.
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
    if (failure.entryExists)
        ASSERT_TRUE(StoreModeForLogin(kMode));
    else
        fs::create_directories(configHome_);
    if (!failure.arrange(autostart()))
        GTEST_SKIP() << "cannot arrange this failure here";

    // In one case autostart is itself a file. Its own text is then compared before and after, in
    // place of the entry's.
    const bool isFolder = fs::is_directory(autostart());
    const std::vector<std::string> filesBefore = isFolder ? FilesIn(autostart()) : std::vector<std::string>{};
    const std::optional<std::string> before = ReadFile(isFolder ? entry() : autostart());
    bool stored = false;
    {
        // The limit covers the whole process, so it lives only for this block and is gone before
        // results are reported. Its 16 bytes are just the length of the group header line with its
        // newline.
        std::optional<ScopedFileSizeLimit> limit;
        if (failure.breakWrites)
            limit.emplace(16);
        stored = StoreModeForLogin(kOtherMode);
    }
    std::error_code ignored;
    // The owner's bits are added to those present, not put in their place. Errors are left
    // unreported, as this only prepares the checks and the clean-up.
    fs::permissions(autostart(), fs::perms::owner_all, fs::perm_options::add, ignored);

    EXPECT_FALSE(stored);
    EXPECT_EQ(ReadFile(isFolder ? entry() : autostart()), before);
    if (isFolder) {
        EXPECT_EQ(FilesIn(autostart()), filesBefore) << "no temporary file left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ModeStore, ModeStoreFailure,
    testing::Values(
        Failure{"autostart is a file", false,
                [](const fs::path& autostart) {
                    // With a plain file in its place, the autostart folder can be neither created
                    // nor written into.
                    WriteFile(autostart, "not a folder\n");
                    return true;
                }},
        Failure{"entry is a folder", false,
                [](const fs::path& autostart) {
                    // A file cannot be renamed over a folder, so the store fails at its last step
                    // and has to remove its temporary file.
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
                    // The superuser writes into read-only folders all the same.
                    fs::permissions(autostart, fs::perms::owner_read | fs::perms::owner_exec);
                    // Returning false makes the test skip the case when it runs as root.
                    return geteuid() != 0;
                }}),
    [](const testing::TestParamInfo<Failure>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "folder is
        // read-only" becomes folder_is_readonly. The results must stay distinct.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::erase(name, '-');
        return name;
    });

// GLib's desktop entry parser as the oracle: `gio launch` runs an entry as a
// desktop session does. The entry's text is the very text that is stored, with
// a probe that records its arguments in place of the companion program.
std::optional<std::string> FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + program;
        // Empty parts of PATH are passed over, so the current folder is not searched.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

int RunProgram(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    // The pointers borrow from the strings in argv, which outlive the call. posix_spawn takes
    // non-const pointers, hence the cast.
    for (const std::string& argument : argv)
        args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument must be a path such as FindOnPath
    // returns. The child gets this process's environment.
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit code and is reported as -1, the same as one that
    // could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::vector<std::string>> AwaitArguments(const fs::path& file)
{
    // The launcher can return before the launched program has written its file, so the file is
    // polled: 500 tries, 10 milliseconds apart, make about five seconds before giving up.
    for (int i = 0; i < 500; ++i) {
        if (const std::optional<std::string> text = ReadFile(file)) {
            std::vector<std::string> argv;
            std::istringstream fields(*text);
            // Arguments end in NUL bytes, which no argument can contain, so blanks and line breaks
            // survive. The last NUL does not add an empty field.
            for (std::string field; std::getline(fields, field, '\0');)
                argv.push_back(field);
            return argv;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST_F(ModeStore, GLibLaunchesTheEntryWithEveryArgumentIntact)
{
    const std::optional<std::string> gio = FindOnPath("gio");
    if (!gio)
        GTEST_SKIP() << "GLib's gio is not installed (Debian package libglib2.0-bin)";

    // The probe's own path needs quoting too. It holds no '%': GLib looks for
    // the program before it turns "%%" back into '%', so it would not find it.
    const fs::path probeFolder = root_ / "probe $HOME \"dir\" \\";
    fs::create_directories(probeFolder);
    const fs::path probe = probeFolder / "probe `x`";
    // The probe writes all its arguments to a side file and then renames it, so AwaitArguments
    // cannot read a half-written list.
    WriteFile(probe, "#!/bin/sh\n"
                     "printf '%s\\0' \"$@\" > \"$PROBE_OUT.part\" && mv \"$PROBE_OUT.part\" \"$PROBE_OUT\"\n");
    fs::permissions(probe, fs::perms::owner_all);
    const fs::path out = root_ / "arguments";
    // Set before the launch, because the probe learns where to write through the environment it
    // inherits by way of gio.
    ScopedEnv probeOut("PROBE_OUT", out.c_str());

    std::vector<std::string> names = kNastyNames;
    names.push_back("DUMMY0");
    for (const std::string& name : names) {
        const std::optional<std::string> text = AutostartEntryText({name, 1024, 768, 59940}, probe.string());
        ASSERT_TRUE(text) << name;
        const fs::path entryFile = root_ / "probe.desktop";
        WriteFile(entryFile, *text);
        // Removes the answer for the previous name, which AwaitArguments would otherwise take for
        // this one.
        fs::remove(out);

        ASSERT_EQ(RunProgram({*gio, "launch", entryFile.string()}), 0) << *text;
        const std::optional<std::vector<std::string>> received = AwaitArguments(out);
        ASSERT_TRUE(received) << "the probe did not run for " << name;
        std::vector<std::string> expected = RestoreArgv(probe.string(), name, "1024x768", "59.940");
        // The probe records its arguments without its own name, so the program is dropped from the
        // expected list as well.
        expected.erase(expected.begin());
        EXPECT_EQ(*received, expected) << *text;
    }
    // Two of the names would create this file if a shell ever evaluated them.
    EXPECT_FALSE(fs::exists("pwned")) << "no name ran a command";
}

} // namespace
