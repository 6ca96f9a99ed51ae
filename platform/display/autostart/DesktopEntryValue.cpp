/*
 * Encodes text for the values of a desktop entry. StringValue and ExecValue check text for control
 * characters and malformed UTF-8 before they escape it; QuoteExecArgument does not check, so a
 * direct caller must.
 */
#include "platform/display/autostart/DesktopEntryValue.h"

#include "platform/text/Utf8.h"

namespace display::autostart {

std::string QuoteExecArgument(std::string_view argument)
{
    std::string quoted = "\"";
    for (const char c : argument) {
        switch (c) {
        case '"':
        case '`':
        // Two backslashes go out: a$b becomes "a\\$b", which string unescaping turns into \$ for
        // the quoting rules to read.
        case '$':
            // The quoting backslash, itself escaped as a string value asks.
            quoted += "\\\\";
            quoted += c;
            break;
        // Four go out, as unescaping halves them to two and unquoting to one.
        case '\\': quoted += "\\\\\\\\"; break;
        case '%': quoted += "%%"; break;
        default: quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

bool FitsInDesktopEntry(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F)
                return false;
            ++at;
            continue;
        }
        const std::size_t length = unicode::Utf8SequenceLength(text.substr(at));
        // C1 controls take two bytes in UTF-8, so the test for single bytes above cannot catch
        // them.
        if (length == 0 || unicode::IsC1Control(text.substr(at, length)))
            return false;
        at += length;
    }
    return true;
}

std::optional<std::string> StringValue(std::string_view text)
{
    if (!FitsInDesktopEntry(text))
        return std::nullopt;
    std::string value;
    for (const char c : text) {
        // An empty value marks the first character, so two leading blanks become "\s" and a plain
        // blank.
        if (c == '\\')
            value += "\\\\";
        else if (c == ' ' && value.empty())
            value += "\\s";
        else
            value += c;
    }
    return value;
}

std::optional<std::string> ExecValue(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv.front().empty())
        return std::nullopt;
    std::string value;
    for (const std::string& argument : argv) {
        if (!FitsInDesktopEntry(argument))
            return std::nullopt;
        if (!value.empty())
            value += ' ';
        value += QuoteExecArgument(argument);
    }
    return value;
}

} // namespace display::autostart
