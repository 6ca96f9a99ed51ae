#include "cli/Json.h"

#include "modes/ModeLabel.h"

#include <cstdio>

namespace changeres {

namespace {

// The length of the UTF-8 sequence that starts text, or 0 when none does.
std::size_t utf8SequenceLength(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    unsigned codePoint = lead & (0x3Fu >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint >= least && codePoint <= 0x10FFFF && !surrogate ? length : 0;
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
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else if (byte < 0x80) {
            json += static_cast<char>(byte);
        } else if (const std::size_t length = utf8SequenceLength(text); length != 0) {
            json.append(text.substr(0, length));
            taken = length;
        } else {
            json += "\\ufffd";
        }
        text.remove_prefix(taken);
    }
    return json + '"';
}

std::string ModeJson(const DEVMODEA& record)
{
    return "{\"label\": " + JsonString(FormatModeLabel(record)) + ", \"width\": " + std::to_string(record.dmPelsWidth) +
           ", \"height\": " + std::to_string(record.dmPelsHeight) +
           ", \"bitsPerPel\": " + std::to_string(record.dmBitsPerPel) +
           ", \"frequency\": " + std::to_string(record.dmDisplayFrequency) + "}";
}

} // namespace changeres
