/*
 * Checks the text that FormatModeLabel makes of a display record. A table of cases puts four
 * numbers into an otherwise zeroed record, compares the whole label with the expected text and
 * makes sure the call left the record as it was. A separate test changes fields outside those four
 * and expects the same label, which is how two different modes can end up with equal lines in a
 * list.
 */
#include "modes/ModeLabel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

struct LabelCase {
    const char* what;
    // Unsigned here but signed in the label: 0xFFFFFFFF is expected as -1, and 0x80000000 as
    // -2147483648, the longest text a field can give at 11 characters.
    DWORD width, height, bits, frequency;
    const char* label; // the whole label, byte for byte, so its length too
};

void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.what;
}

class ModeLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(ModeLabel, RendersTheFourFieldsAsSignedDecimals)
{
    const LabelCase& c = GetParam();
    DEVMODEA record{};
    record.dmPelsWidth = c.width;
    record.dmPelsHeight = c.height;
    record.dmBitsPerPel = c.bits;
    record.dmDisplayFrequency = c.frequency;
    const DEVMODEA before = record;

    EXPECT_EQ(FormatModeLabel(record), c.label);
    // The comparison spans the whole record, so a write to a field that takes no part in the label
    // would show as well.
    EXPECT_EQ(0, std::memcmp(&before, &record, sizeof record)) << "the record must not change";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ModeLabel, ModeLabel,
    testing::Values(
        LabelCase{"Usual", 1024, 768, 32, 60, "1024x768, 32 Bits, 60 Hz"},
        LabelCase{"OneHertz", 640, 480, 8, 1, "640x480, 8 Bits, 1 Hz"},
        LabelCase{"ThreeDigitHertz", 1920, 1080, 16, 144, "1920x1080, 16 Bits, 144 Hz"},
        LabelCase{"NarrowestIsSeventeenCharacters", 0, 0, 0, 0, "0x0, 0 Bits, 0 Hz"},
        LabelCase{"LargestPositiveWidth", 0x7FFFFFFF, 1, 1, 0, "2147483647x1, 1 Bits, 0 Hz"},
        // At and above 2^31 the fields read as negative numbers.
        LabelCase{"FieldsAboveTwoToThe31stAreNegative", 0x80000000u, 0xFFFFFFFFu, 32, 60,
                  "-2147483648x-1, 32 Bits, 60 Hz"},
        LabelCase{"WidestIsFiftySevenCharacters", 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u,
                  "-2147483648x-2147483648, -2147483648 Bits, -2147483648 Hz"}),
    [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.what); });
// clang-format on

TEST(ModeLabelFields, OnlyTheFourFieldsTakePart)
{
    DEVMODEA a{};
    a.dmPelsWidth = 800;
    a.dmPelsHeight = 600;
    a.dmBitsPerPel = 32;
    a.dmDisplayFrequency = 60;
    // Copied once the label's fields are set, so the two records differ just in what is assigned
    // below.
    DEVMODEA b = a;
    b.dmDisplayFlags = DM_INTERLACED;
    b.dmFields = 0x005C0000;
    b.serviceModeId = 77;
    b.serviceMilliHz = 59940;
    std::strcpy(b.dmDeviceName, "OTHER");

    EXPECT_EQ(FormatModeLabel(a), FormatModeLabel(b));
}

} // namespace
