/*
 * Runs the display calls against the backend that each parameter makes, and checks their results
 * and what they leave behind. SetUp installs the backend before it asks for the mode in force,
 * because the helpers reach it only through the global display functions. A test may change the
 * mode freely: TearDown compares it with initial_ and sets it back while the backend is still
 * installed. The helpers compare records in two ways, by the mode they name and byte for byte.
 */
#include "DisplayBackendContract.h"

#include "modes/ModeChange.h"
#include "modes/ModeInForce.h"
#include "modes/ModeLabel.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

std::vector<DEVMODEA> listedModes(const char* deviceName = nullptr)
{
    std::vector<DEVMODEA> modes;
    // The number of records read so far is the next mode number, so the first refused number ends
    // the list. The record is zeroed between calls, so nothing of one mode carries over into the
    // next.
    for (DEVMODEA record{}; EnumDisplaySettingsA(deviceName, static_cast<DWORD>(modes.size()), &record); record = {})
        modes.push_back(record);
    return modes;
}

DEVMODEA modeInForce()
{
    DEVMODEA record{};
    // An ASSERT cannot stand in a function that returns a value. After a failure the caller goes
    // on with a record of zeros, and the test is already marked as failed.
    EXPECT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &record));
    return record;
}

// Whether two records name the same mode of the display, exact rate and the
// service's own id included.
bool sameMode(const DEVMODEA& a, const DEVMODEA& b)
{
    return ModeInForce(a).matches(b) && a.serviceModeId == b.serviceModeId && a.serviceMilliHz == b.serviceMilliHz;
}

// A record with no zero bytes, so that a call that clears a field it should leave alone is noticed
// too.
DEVMODEA patterned()
{
    DEVMODEA record;
    std::memset(&record, 0xAB, sizeof record);
    return record;
}

// Stricter than sameMode: it also sees a write to a field that has no part in naming the mode.
bool sameBytes(const DEVMODEA& a, const DEVMODEA& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The listed record, marked as the window marks the record it hands back.
DEVMODEA forChange(DEVMODEA record)
{
    record.dmFields = kModeChangeFields;
    return record;
}

} // namespace

void DisplayBackendContract::SetUp()
{
    backend_ = GetParam().make();
    // A failure here skips the test body, but GoogleTest still calls TearDown, which therefore
    // checks for a null backend.
    ASSERT_NE(backend_, nullptr) << GetParam().name << " cannot run here";
    guard_ = std::make_unique<display::ScopedDisplayBackend>(*backend_);
    initial_ = modeInForce();
}

void DisplayBackendContract::TearDown()
{
    if (backend_ == nullptr)
        return;
    // A test that left the mode alone makes no further change, so only tests that set a mode
    // depend on setting one back.
    if (!sameMode(modeInForce(), initial_)) {
        DEVMODEA back = forChange(initial_);
        EXPECT_EQ(ChangeDisplaySettingsA(&back, 0), DISP_CHANGE_SUCCESSFUL) << "could not put the mode back";
    }
    // The guard was built on a reference to the backend, so it goes first.
    guard_.reset();
    backend_.reset();
}

TEST_P(DisplayBackendContract, ANullRecordIsRefusedBeforeTheBackend)
{
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 0, nullptr));
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, nullptr));
    for (const DWORD flags : {DWORD{0}, CDS_TEST, CDS_UPDATEREGISTRY})
        EXPECT_EQ(ChangeDisplaySettingsA(nullptr, flags), DISP_CHANGE_BADPARAM) << "flags " << flags;
}

TEST_P(DisplayBackendContract, UnknownFlagsAreRefusedAndChangeNothing)
{
    DEVMODEA other = forChange(listedModes().back());
    // Unknown bits on their own, beside a known flag, in the top bit, and all bits at once: a
    // known flag must not hide an unknown one.
    for (const DWORD flags : {DWORD{0x4}, CDS_TEST | 0x8, DWORD{0x80000000u}, DWORD{0xFFFFFFFFu}}) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << flags);
        EXPECT_EQ(ChangeDisplaySettingsA(&other, flags), DISP_CHANGE_BADFLAGS);
        EXPECT_EQ(ChangeDisplaySettingsA(nullptr, flags), DISP_CHANGE_BADFLAGS) << "flags are checked first";
    }
    EXPECT_TRUE(sameMode(modeInForce(), initial_));
}

TEST_P(DisplayBackendContract, AModeNumberPastTheEndFailsAndWritesNothing)
{
    const auto count = static_cast<DWORD>(listedModes().size());
    ASSERT_GE(count, 2u);
    // With 4 modes this asks for 4, 5 and two huge numbers. The last is one below Win32's
    // ENUM_CURRENT_SETTINGS and must not be taken for it.
    for (const DWORD modeNum : {count, count + 1, DWORD{0x7fffffff}, DWORD{0xFFFFFFFE}}) {
        SCOPED_TRACE(modeNum);
        DEVMODEA record = patterned();
        EXPECT_FALSE(EnumDisplaySettingsA(nullptr, modeNum, &record));
        EXPECT_TRUE(sameBytes(record, patterned()));
    }
}

TEST_P(DisplayBackendContract, TheModeInForceIsOneOfTheListedModes)
{
    const DEVMODEA inForce = modeInForce();
    int listed = 0;
    for (const DEVMODEA& mode : listedModes())
        listed += sameMode(mode, inForce) ? 1 : 0;
    // Where records hold whole hertz only, 60.00 and 59.94 Hz at one size compare equal, so the
    // count can be 2. Exact records must give 1.
    if (GetParam().exactRecords)
        EXPECT_EQ(listed, 1) << FormatModeLabel(inForce);
    else
        EXPECT_GE(listed, 1) << FormatModeLabel(inForce) << ": the modes of its label are one record";
}

TEST_P(DisplayBackendContract, TheDefaultDisplayIsListedOnceAndByItsNameOffersTheSameModes)
{
    const std::vector<display::DisplayDevice> displays = display::ListDisplays();
    std::vector<std::string> names;
    // Points into displays, which must stay unchanged while this is in use.
    const display::DisplayDevice* defaultDisplay = nullptr;
    for (const display::DisplayDevice& device : displays) {
        names.push_back(device.name);
        if (device.isDefault) {
            EXPECT_EQ(defaultDisplay, nullptr) << "a second default display: " << device.name;
            defaultDisplay = &device;
        }
    }
    ASSERT_NE(defaultDisplay, nullptr);
    EXPECT_TRUE(defaultDisplay->connected);
    // Sorting brings equal names together, which adjacent_find needs to see them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "names are unique";

    const std::vector<DEVMODEA> byName = listedModes(defaultDisplay->name.c_str());
    const std::vector<DEVMODEA> byDefault = listedModes();
    ASSERT_EQ(byName.size(), byDefault.size()) << defaultDisplay->name;
    // The order must agree as well, since a mode number has to mean the same mode whether the
    // display is named or left null.
    for (std::size_t i = 0; i < byName.size(); ++i)
        EXPECT_TRUE(sameMode(byName[i], byDefault[i])) << "mode " << i;
}

TEST_P(DisplayBackendContract, TheTestAcceptsEveryListedModeAndChangesNothing)
{
    for (const DEVMODEA& mode : listedModes()) {
        SCOPED_TRACE(FormatModeLabel(mode));
        DEVMODEA record = forChange(mode);
        // Copied after the fields are marked, so any difference later comes from the call itself.
        const DEVMODEA passed = record;
        // CDS_TEST makes a test, whatever else the flags say.
        for (const DWORD flags : {CDS_TEST, CDS_TEST | CDS_UPDATEREGISTRY}) {
            EXPECT_EQ(ChangeDisplaySettingsA(&record, flags), DISP_CHANGE_SUCCESSFUL) << "flags " << flags;
            EXPECT_TRUE(sameBytes(record, passed)) << "the record was written to";
            EXPECT_TRUE(sameMode(modeInForce(), initial_)) << "the test changed the mode";
        }
    }
}

// A failure about the mode is no failure of the server: the backend still
// serves, and says so.
TEST_P(DisplayBackendContract, FailuresAboutModesLeaveTheServiceServing)
{
    EXPECT_EQ(display::LastServiceFailure(), display::ServiceFailure::None);
    DEVMODEA record{};
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, static_cast<DWORD>(listedModes().size()), &record));
    DEVMODEA zeros{};
    // Only a refusal is asked for here; ARecordOfNoModeIsRefused pins down the exact result.
    EXPECT_NE(ChangeDisplaySettingsA(&zeros, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(display::LastServiceFailure(), display::ServiceFailure::None);
}

TEST_P(DisplayBackendContract, ARecordOfNoModeIsRefused)
{
    // Zeros, with no field marked, and with the fields of a change marked.
    for (const DEVMODEA& zeros : {DEVMODEA{}, forChange(DEVMODEA{})}) {
        SCOPED_TRACE(testing::Message() << "dmFields 0x" << std::hex << zeros.dmFields);
        DEVMODEA record = zeros;
        EXPECT_EQ(ChangeDisplaySettingsA(&record, CDS_TEST), DISP_CHANGE_BADMODE);
        EXPECT_EQ(ChangeDisplaySettingsA(&record, 0), DISP_CHANGE_BADMODE);
        EXPECT_TRUE(sameMode(modeInForce(), initial_));
    }
}

TEST_P(DisplayBackendContract, ASetListedModeIsTheModeInForceAfterwards)
{
    const std::vector<DEVMODEA> modes = listedModes();
    // Chosen by label rather than by sameMode, so that the set changes the size, depth or whole
    // rate and not just the exact rate.
    const auto other = std::find_if(modes.begin(), modes.end(), [this](const DEVMODEA& mode) {
        return FormatModeLabel(mode) != FormatModeLabel(initial_);
    });
    ASSERT_NE(other, modes.end()) << "the display offers only the label of the mode in force";

    DEVMODEA record = forChange(*other);
    ASSERT_EQ(ChangeDisplaySettingsA(&record, 0), DISP_CHANGE_SUCCESSFUL) << FormatModeLabel(*other);
    EXPECT_TRUE(sameMode(modeInForce(), *other)) << FormatModeLabel(modeInForce());
}

TEST_P(DisplayBackendContract, ASetRecordNamesItsExactModeNotJustItsLabel)
{
    if (!GetParam().exactRecords)
        GTEST_SKIP() << GetParam().name << "'s records carry whole hertz only: the modes of one label are one record";
    const std::vector<DEVMODEA> modes = listedModes();
    std::optional<DEVMODEA> second;
    // Takes the later mode of a pair with one label: a backend that looked modes up by label from
    // the start of the list would set the earlier one and fail below. The mode in force is passed
    // over, because setting it would succeed even if nothing happened.
    for (std::size_t i = 0; i < modes.size() && !second; ++i)
        for (std::size_t j = i + 1; j < modes.size() && !second; ++j)
            if (FormatModeLabel(modes[i]) == FormatModeLabel(modes[j]) && !sameMode(modes[j], initial_))
                second = modes[j];
    ASSERT_TRUE(second) << "the display offers no two modes with one label, other than the one in force";

    DEVMODEA record = forChange(*second);
    ASSERT_EQ(ChangeDisplaySettingsA(&record, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_TRUE(sameMode(modeInForce(), *second)) << "the other mode of the same label was set";
}
