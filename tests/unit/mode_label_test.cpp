#include "modes/ModeLabel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct LabelCase {
    DWORD width, height, bits, frequency;
    const char* label;
};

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
    EXPECT_EQ(0, std::memcmp(&before, &record, sizeof record)) << "the record must not change";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModeLabel,
    testing::Values(
        LabelCase{1024, 768, 32, 60, "1024x768, 32 Bits, 60 Hz"},
        LabelCase{640, 480, 8, 1, "640x480, 8 Bits, 1 Hz"},
        LabelCase{1920, 1080, 16, 144, "1920x1080, 16 Bits, 144 Hz"},
        // The narrowest label: 17 characters.
        LabelCase{0, 0, 0, 0, "0x0, 0 Bits, 0 Hz"},
        LabelCase{0x7FFFFFFF, 1, 1, 0, "2147483647x1, 1 Bits, 0 Hz"},
        // At and above 2^31 the fields read as negative numbers.
        LabelCase{0x80000000u, 0xFFFFFFFFu, 32, 60, "-2147483648x-1, 32 Bits, 60 Hz"},
        // The widest label: 57 characters.
        LabelCase{0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u,
                  "-2147483648x-2147483648, -2147483648 Bits, -2147483648 Hz"}));

TEST(ModeLabelLength, NarrowestAndWidestAreSeventeenAndFiftySevenCharacters)
{
    DEVMODEA narrow{};
    DEVMODEA wide{};
    wide.dmPelsWidth = wide.dmPelsHeight = wide.dmBitsPerPel = wide.dmDisplayFrequency = 0x80000000u;
    EXPECT_EQ(FormatModeLabel(narrow).size(), 17u);
    EXPECT_EQ(FormatModeLabel(wide).size(), 57u);
}

TEST(ModeLabelFields, OnlyTheFourFieldsTakePart)
{
    DEVMODEA a{};
    a.dmPelsWidth = 800;
    a.dmPelsHeight = 600;
    a.dmBitsPerPel = 32;
    a.dmDisplayFrequency = 60;
    DEVMODEA b = a;
    b.dmDisplayFlags = DM_INTERLACED;
    b.dmFields = 0x005C0000;
    b.serviceModeId = 77;
    b.serviceMilliHz = 59940;
    std::strcpy(b.dmDeviceName, "OTHER");

    EXPECT_EQ(FormatModeLabel(a), FormatModeLabel(b));
}

TEST(ModeLabelEquality, IsExactByteForByte)
{
    const AnsiString label = "1024x768, 32 Bits, 60 Hz";
    EXPECT_TRUE(LabelsEqual(label, "1024x768, 32 Bits, 60 Hz"));
    for (const char* other : {"1024X768, 32 Bits, 60 Hz", "1024x768, 32 bits, 60 Hz", " 1024x768, 32 Bits, 60 Hz",
                              "1024x768, 32 Bits, 60 Hz ", "1024x768,  32 Bits, 60 Hz", "1024x768, 32 Bits, 60",
                              ""})
        EXPECT_FALSE(LabelsEqual(label, other)) << '"' << other << '"';
    EXPECT_FALSE(LabelsEqual(label, AnsiString("1024x768, 32 Bits, 60 Hz\0", 25)));
}

} // namespace
