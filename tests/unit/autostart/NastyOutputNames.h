#pragma once

#include <string>
#include <vector>

namespace autostart_tests {

// Output names that a careless quoting would split, expand or run.
// clang-format off
inline const std::vector<std::string> kNastyNames = {
    "two words",   "a\"quote",     "$HOME",      "$(touch pwned)", "`touch pwned`", "back\\slash",
    "\\\\",        "100%",         "%u %F",      "a;b",            "a&&b|c>d",      "'single'",
    "trailing\\",  "-x",           "--mode",     "é ü 画面",       "\\$\\\"\\`",    " lead and trail ",
};
// clang-format on

} // namespace autostart_tests
