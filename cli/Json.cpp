/*
 * Builds JSON text for the commands by hand. ModeJson passes the label through JsonString and
 * writes the numbers bare.
 */
#include "cli/Json.h"

#include "modes/ModeLabel.h"
#include "platform/text/Utf8.h"

#include <cstdio>

namespace changeres {

namespace {

void appendUnicodeEscape(std::string& json, unsigned char code)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
    json += escaped;
}

} // namespace

std::string JsonString(std::string_view text)
{
    std::string json = "\"";
    while (!text.empty()) {
        const unsigned char byte = static_cast<unsigned char>(text.front());
        std::size_t taken = 1;
        if (byte == '"' || byte == '\\') {
            json += '\\';
            json += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7F) {
            appendUnicodeEscape(json, byte);
        } else if (byte < 0x80) {
            json += static_cast<char>(byte);
        } else if (const std::size_t length = unicode::Utf8SequenceLength(text); length != 0) {
            // A C1 control is valid JSON as it stands, but a terminal that
            // shows the output may act on it, as on the C0 controls.
            if (unicode::IsC1Control(text.substr(0, length)))
                appendUnicodeEscape(json, static_cast<unsigned char>(text[1]));
            else
                json.append(text.substr(0, length));
            taken = length;
        } else {
            // Only one byte is taken here, so the bytes after a broken start are looked at afresh:
            // E2 82 followed by "A" gives two replacement characters and then the "A".
            json += "\\ufffd";
        }
        text.remove_prefix(taken);
    }
    return json + '"';
}

// The closing brace must stay the last character, since List inserts another member just before
// it.
std::string ModeJson(const DEVMODEA& record)
{
    return "{\"label\": " + JsonString(FormatModeLabel(record)) + ", \"width\": " + std::to_string(record.dmPelsWidth) +
           ", \"height\": " + std::to_string(record.dmPelsHeight) +
           ", \"bitsPerPel\": " + std::to_string(record.dmBitsPerPel) +
           ", \"frequency\": " + std::to_string(record.dmDisplayFrequency) + "}";
}

} // namespace changeres
