#pragma once
// How text is written as the values of a desktop entry's keys, so that no
// byte of it can end a value or be read as something else.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display::autostart {

// argument as one quoted argument of an Exec key, as the Desktop Entry rules
// ask: in double quotes, with '"', '`', '$' and '\' escaped by a backslash,
// then '\' written "\\" as in any string value, and '%' written "%%".
std::string QuoteExecArgument(std::string_view argument);

// True when text may stand in an entry: valid UTF-8 without control
// characters, so that no byte of it can end the line or the value.
bool FitsInDesktopEntry(std::string_view text);

// text as a string value: '\' written "\\", and a blank at the start "\s",
// as readers drop blanks after the '='; empty when text does not fit in an
// entry.
std::optional<std::string> StringValue(std::string_view text);

// The value of an Exec key that runs argv[0] with the rest as its arguments,
// every one of them quoted; empty when argv or the program's name is empty, or
// an argument does not fit in an entry.
std::optional<std::string> ExecValue(const std::vector<std::string>& argv);

} // namespace display::autostart
