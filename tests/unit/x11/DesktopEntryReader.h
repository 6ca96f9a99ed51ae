#pragma once
// An entry's text read back by the Desktop Entry rules, independently of the
// code under test: its keys, a string value's escapes, and an Exec key's
// field codes and quoting. What breaks a rule is a test failure.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace x11_tests {

// A string value read back by the Desktop Entry rules.
inline std::string DecodeString(const std::string& value)
{
    std::string decoded;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            decoded += value[i];
            continue;
        }
        if (i + 1 == value.size()) {
            ADD_FAILURE() << "an escape at the end of " << value;
            return {};
        }
        switch (value[++i]) {
        case 's': decoded += ' '; break;
        case 'n': decoded += '\n'; break;
        case 't': decoded += '\t'; break;
        case 'r': decoded += '\r'; break;
        case '\\': decoded += '\\'; break;
        default: ADD_FAILURE() << "unknown escape in " << value; return {};
        }
    }
    return decoded;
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
// codes, then the quoting.
inline std::vector<std::string> DecodeExec(const std::string& value)
{
    const std::string unescaped = DecodeString(value);
    std::string expanded;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        if (unescaped[i] != '%') {
            expanded += unescaped[i];
        } else if (i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
            expanded += '%';
            ++i;
        } else {
            ADD_FAILURE() << "a field code in " << value;
            return {};
        }
    }
    std::vector<std::string> argv;
    for (std::size_t i = 0; i < expanded.size();) {
        if (expanded[i] == ' ') {
            ++i;
            continue;
        }
        if (expanded[i] != '"') {
            ADD_FAILURE() << "an unquoted argument in " << value;
            return {};
        }
        std::string argument;
        for (++i; i < expanded.size() && expanded[i] != '"'; ++i) {
            if (expanded[i] == '\\') {
                if (++i == expanded.size() || std::string_view("\"`$\\").find(expanded[i]) == std::string::npos) {
                    ADD_FAILURE() << "a stray backslash in " << value;
                    return {};
                }
            } else if (expanded[i] == '`' || expanded[i] == '$') {
                ADD_FAILURE() << "an unescaped reserved character in " << value;
                return {};
            }
            argument += expanded[i];
        }
        if (i == expanded.size()) {
            ADD_FAILURE() << "an unclosed quote in " << value;
            return {};
        }
        ++i;
        argv.push_back(argument);
    }
    return argv;
}

// The command line that an entry storing that mode should run.
inline std::vector<std::string> RestoreArgv(const std::string& program, const std::string& output,
                                            const std::string& size, const std::string& refresh)
{
    return {program, "restore", "--output", output, "--mode", size, "--refresh", refresh};
}

} // namespace x11_tests
