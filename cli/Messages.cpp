#include "cli/Messages.h"

#include "platform/text/Utf8.h"

#include <cstdio>

namespace changeres {

namespace {

void appendEscaped(std::string& shown, unsigned char byte)
{
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    shown += escape;
}

// Escapes the bytes a terminal could act on, and with quoting the quote and
// the backslash too.
std::string escape(std::string_view text, bool quoting)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (quoting && (byte == '"' || byte == '\\')) {
            shown += '\\';
            shown += text[i++];
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += text[i++];
        } else if (const std::size_t length = byte >= 0x80 ? unicode::Utf8SequenceLength(text.substr(i)) : 0;
                   length != 0 && !unicode::IsC1Control(text.substr(i, length))) {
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

} // namespace

std::string quoted(std::string_view text)
{
    // Appended, not concatenated: GCC 12 warns of an overlap that cannot
    // happen in "\"" + std::string&&.
    std::string shown(1, '"');
    shown += escape(text, true);
    shown += '"';
    return shown;
}

std::string escaped(std::string_view text)
{
    return escape(text, false);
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
