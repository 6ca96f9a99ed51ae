#include "cli/Messages.h"

#include <cstdio>

namespace changeres {

namespace {

// The length of the well-formed UTF-8 sequence that text starts with, after
// Unicode's table of well-formed byte sequences; 0 when it starts with none,
// such as a stray continuation byte, an overlong form, a surrogate or a lead
// byte cut short.
std::size_t utf8SequenceLength(std::string_view text)
{
    const auto at = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80; // the range of the second byte; the later ones are always 0x80-0xBF
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    return length;
}

// U+0080 to U+009F, the C1 controls, which a terminal may act on as it does
// on their 8-bit bytes.
bool isC1Control(std::string_view sequence)
{
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

void appendEscaped(std::string& shown, unsigned char byte)
{
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    shown += escape;
}

} // namespace

std::string quoted(std::string_view text)
{
    return "\"" + escaped(text) + "\"";
}

std::string escaped(std::string_view text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            shown += '\\';
            shown += text[i++];
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += text[i++];
        } else if (const std::size_t length = byte >= 0x80 ? utf8SequenceLength(text.substr(i)) : 0;
                   length != 0 && !isC1Control(text.substr(i, length))) {
            shown += text.substr(i, length);
            i += length;
        } else {
            // A control character, DEL, or a byte of a sequence that is broken
            // or a C1 control: each byte on its own, so that a broken sequence
            // cannot swallow the quote or a following character.
            appendEscaped(shown, byte);
            ++i;
        }
    }
    return shown;
}

std::string codeName(LONG code)
{
    switch (code) {
    case DISP_CHANGE_SUCCESSFUL: return "DISP_CHANGE_SUCCESSFUL";
    case DISP_CHANGE_RESTART: return "DISP_CHANGE_RESTART";
    case DISP_CHANGE_FAILED: return "DISP_CHANGE_FAILED";
    case DISP_CHANGE_BADMODE: return "DISP_CHANGE_BADMODE";
    case DISP_CHANGE_NOTUPDATED: return "DISP_CHANGE_NOTUPDATED";
    case DISP_CHANGE_BADFLAGS: return "DISP_CHANGE_BADFLAGS";
    case DISP_CHANGE_BADPARAM: return "DISP_CHANGE_BADPARAM";
    default: return "code " + std::to_string(code);
    }
}

} // namespace changeres
