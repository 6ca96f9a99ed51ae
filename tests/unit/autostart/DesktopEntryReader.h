#pragma once
// An entry's text read back by the Desktop Entry rules, independently of the
// code under test: its keys, a string value's escapes, and an Exec key's
// field codes and quoting. What breaks a rule is a test failure.

#include "tests/support/DesktopEntryDecoding.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace autostart_tests {

// A string value read back by the Desktop Entry rules; one a reader would not
// take fails the test.
inline std::string DecodeString(const std::string& value)
{
    std::string problem;
    const std::optional<std::string> decoded = entry_decoding::DecodeStringValue(value, problem);
    if (!decoded)
        ADD_FAILURE() << problem << " in " << value;
    return decoded.value_or("");
}

// The keys of an entry that is one [Desktop Entry] group of "Key=value"
// lines, as written: values not yet decoded.
inline std::map<std::string, std::string> EntryKeys(const std::string& entry)
{
    std::istringstream lines(entry);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "[Desktop Entry]");
    std::map<std::string, std::string> keys;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            ADD_FAILURE() << "not a key: " << line;
            continue;
        }
        EXPECT_TRUE(keys.emplace(line.substr(0, equals), line.substr(equals + 1)).second) << "twice: " << line;
    }
    EXPECT_TRUE(entry.ends_with('\n'));
    return keys;
}

inline std::string Key(const std::string& entry, const std::string& key)
{
    const std::map<std::string, std::string> keys = EntryKeys(entry);
    const auto found = keys.find(key);
    if (found == keys.end()) {
        ADD_FAILURE() << "no " << key << " key in:\n" << entry;
        return {};
    }
    return found->second;
}

inline std::string ExecKey(const std::string& entry)
{
    return Key(entry, "Exec");
}

inline std::string TryExecOf(const std::string& entry)
{
    return DecodeString(Key(entry, "TryExec"));
}

// An Exec value read back: the string value's escapes first, then the field
// codes, then the quoting; one a reader would not take fails the test.
inline std::vector<std::string> DecodeExec(const std::string& value)
{
    std::string problem;
    const std::optional<std::vector<std::string>> argv = entry_decoding::DecodeExecValue(value, problem);
    if (!argv)
        ADD_FAILURE() << problem << " in " << value;
    return argv.value_or(std::vector<std::string>{});
}

// The command line that an entry storing that mode should run.
inline std::vector<std::string> RestoreArgv(const std::string& program, const std::string& output,
                                            const std::string& size, const std::string& refresh)
{
    return {program, "restore", "--output", output, "--mode", size, "--refresh", refresh};
}

} // namespace autostart_tests
