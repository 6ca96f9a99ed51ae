#pragma once
// The Desktop Entry rules read back, independently of the code that writes
// entries: a string value's escapes, and an Exec key's field codes and quoting.
// Each answers nullopt for a value that a reader would not take, with the
// reason in problem.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace entry_decoding {

inline std::optional<std::string> DecodeStringValue(std::string_view value, std::string& problem)
{
    std::string decoded;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            decoded += value[i];
            continue;
        }
        if (i + 1 == value.size()) {
            problem = "an escape at the end";
            return std::nullopt;
        }
        switch (value[++i]) {
        case 's': decoded += ' '; break;
        case 'n': decoded += '\n'; break;
        case 't': decoded += '\t'; break;
        case 'r': decoded += '\r'; break;
        case '\\': decoded += '\\'; break;
        default: problem = "an unknown escape"; return std::nullopt;
        }
    }
    return decoded;
}

// The string value's escapes first, then the field codes, then the quoting.
inline std::optional<std::vector<std::string>> DecodeExecValue(std::string_view value, std::string& problem)
{
    const std::optional<std::string> unescaped = DecodeStringValue(value, problem);
    if (!unescaped)
        return std::nullopt;
    std::string expanded;
    for (std::size_t i = 0; i < unescaped->size(); ++i) {
        if ((*unescaped)[i] != '%') {
            expanded += (*unescaped)[i];
        } else if (i + 1 < unescaped->size() && (*unescaped)[i + 1] == '%') {
            expanded += '%';
            ++i;
        } else {
            problem = "a field code";
            return std::nullopt;
        }
    }
    std::vector<std::string> argv;
    for (std::size_t i = 0; i < expanded.size();) {
        if (expanded[i] == ' ') {
            ++i;
            continue;
        }
        if (expanded[i] != '"') {
            problem = "an unquoted argument";
            return std::nullopt;
        }
        std::string argument;
        for (++i; i < expanded.size() && expanded[i] != '"'; ++i) {
            if (expanded[i] == '\\') {
                if (++i == expanded.size() || std::string_view("\"`$\\").find(expanded[i]) == std::string_view::npos) {
                    problem = "a stray backslash";
                    return std::nullopt;
                }
            } else if (expanded[i] == '`' || expanded[i] == '$') {
                problem = "an unescaped reserved character";
                return std::nullopt;
            }
            argument += expanded[i];
        }
        if (i == expanded.size()) {
            problem = "an unclosed quote";
            return std::nullopt;
        }
        ++i;
        argv.push_back(argument);
    }
    return argv;
}

} // namespace entry_decoding
