// The label of any record: the four numbers as signed decimals in their
// places, and nothing else; read back, the same four numbers.
#include "modes/ModeLabel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DEVMODEA record{};
    // A short input leaves the remaining fields zero, and bytes beyond the record are ignored.
    std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
    const AnsiString label = FormatModeLabel(record);

    // A field of 0xFFFFFFFF must appear as -1.
    const auto signedOf = [](DWORD field) { return static_cast<int>(static_cast<LONG>(field)); };
    // Four numbers of up to 11 characters, 13 characters between and after them, and the NUL need
    // 58 bytes.
    char expected[96];
    std::snprintf(expected, sizeof expected, "%dx%d, %d Bits, %d Hz", signedOf(record.dmPelsWidth),
                  signedOf(record.dmPelsHeight), signedOf(record.dmBitsPerPel), signedOf(record.dmDisplayFrequency));
    if (label != expected)
        std::abort();

    // %n is not counted among the 4 conversions. end stays 0 if " Hz" is missing, and falls short
    // of the size if anything follows it.
    int width = 0, height = 0, bits = 0, hertz = 0, end = 0;
    if (std::sscanf(label.c_str(), "%dx%d, %d Bits, %d Hz%n", &width, &height, &bits, &hertz, &end) != 4 ||
        static_cast<std::size_t>(end) != label.size() || width != signedOf(record.dmPelsWidth) ||
        height != signedOf(record.dmPelsHeight) || bits != signedOf(record.dmBitsPerPel) ||
        hertz != signedOf(record.dmDisplayFrequency))
        std::abort();
    return 0;
}
