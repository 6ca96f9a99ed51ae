#include "platform/display/autostart/DesktopEntryValue.h"

namespace display::autostart {

namespace {

// Decodes the UTF-8 sequence that starts at text[at]; the code point, or -1
// when the bytes there are not a valid, shortest encoding of one.
long decodeUtf8(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    long codePoint = 0;
    long smallest = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        return -1;
    }
    if (text.size() - at < static_cast<std::size_t>(length))
        return -1;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80)
            return -1;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return -1;
    at += static_cast<std::size_t>(length);
    return codePoint;
}

} // namespace

std::string QuoteExecArgument(std::string_view argument)
{
    std::string quoted = "\"";
    for (const char c : argument) {
        switch (c) {
        case '"':
        case '`':
        case '$':
            // The quoting backslash, itself escaped as a string value asks.
            quoted += "\\\\";
            quoted += c;
            break;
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
        const long codePoint = decodeUtf8(text, at);
        if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F))
            return false;
    }
    return true;
}

std::optional<std::string> StringValue(std::string_view text)
{
    if (!FitsInDesktopEntry(text))
        return std::nullopt;
    std::string value;
    for (const char c : text) {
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
