// Bad input gets a failure code, never a crash, and leaves the display, and
// the caller's record, as they were.
#include "RandrDisplayTest.h"

#include <cstring>

using namespace display::x11;

namespace {

// Every case ends with the same check on the mode in force, taken both from outside the service
// and through it, so a change made by bad input fails the test that made it.
class BadInputChangesNothing : public RandrDisplayTest {
protected:
    void TearDown() override
    {
        // Read before the base class runs its own TearDown, which puts a changed mode back and
        // would hide the change.
        const std::optional<oracle::Mode> now = oracle::CurrentMode();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->id, initialModeId()) << "the mode in force changed";
        // This goes through the service's own connection, so it also fails when a bad call has
        // left that connection unusable.
        EXPECT_EQ(Query(ENUM_CURRENT_SETTINGS).serviceModeId, initialModeId()) << "the service still answers";
        RandrDisplayTest::TearDown();
    }
};

// What the bad records are made from.
struct Material {
    DEVMODEA listed;          // a listed mode other than the one in force, marked as the window marks it
    // It is the other mode as seen from the listed record: this id put into that record gives an
    // id and a size that do not belong together.
    DWORD otherModeId;        // the id of the mode in force
    DWORD disconnectedOutput; // the id of an output with nothing attached
};

// One call and the code it must return. The record is built by a plain function pointer, so a
// lambda here can capture nothing and takes what it needs from Material.
struct ChangeCase {
    const char* what;
    // Null is passed instead of the record; make still runs, and its record is then compared with
    // its own copy.
    bool noRecord;
    DEVMODEA (*make)(const Material&);
    DWORD flags;
    LONG expected;
};

DEVMODEA listed(const Material& m)
{
    return m.listed;
}

DEVMODEA zeros(const Material&)
{
    return DEVMODEA{};
}

// The cases with bad flags pass a good record, so the flags alone can be refused. The case with
// flag 0x10 and no record fixes the order of the checks: it must give BADFLAGS and not BADPARAM,
// so flags are judged first.
const ChangeCase kChangeCases[] = {
    {"no record, test", true, zeros, CDS_TEST, DISP_CHANGE_BADPARAM},
    {"no record, set", true, zeros, 0, DISP_CHANGE_BADPARAM},
    {"no record, commit", true, zeros, CDS_UPDATEREGISTRY, DISP_CHANGE_BADPARAM},
    {"an unknown flag", false, listed, 0x4, DISP_CHANGE_BADFLAGS},
    {"an unknown flag beside the test flag", false, listed, CDS_TEST | 0x8, DISP_CHANGE_BADFLAGS},
    {"the highest flag", false, listed, 0x80000000u, DISP_CHANGE_BADFLAGS},
    {"every flag", false, listed, 0xFFFFFFFFu, DISP_CHANGE_BADFLAGS},
    {"an unknown flag and no record", true, zeros, 0x10, DISP_CHANGE_BADFLAGS},
    {"a record of zeros, test", false, zeros, CDS_TEST, DISP_CHANGE_BADMODE},
    {"a record of zeros, set", false, zeros, 0, DISP_CHANGE_BADMODE},
    {"a record of zeros, commit", false, zeros, CDS_UPDATEREGISTRY, DISP_CHANGE_BADMODE},
    {"a hand-made record of size zero", false,
     [](const Material&) {
         // Unlike the records of zeros, this one marks width and height as given, so it does ask
         // for a size, 0x0.
         DEVMODEA r{};
         r.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
         return r;
     },
     CDS_UPDATEREGISTRY, DISP_CHANGE_BADMODE},
    {"a mode id the output does not offer", false,
     [](const Material& m) {
         DEVMODEA r = m.listed;
         r.serviceModeId = 0x7fffffff;
         return r;
     },
     CDS_UPDATEREGISTRY, DISP_CHANGE_BADMODE},
    {"the id of another mode than the size flagged", false,
     [](const Material& m) {
         // The id is one that the output offers, so looking it up is not enough: it has to be held
         // against the size the record flags.
         DEVMODEA r = m.listed;
         r.serviceModeId = m.otherModeId;
         return r;
     },
     CDS_UPDATEREGISTRY, DISP_CHANGE_BADMODE},
    {"an output that does not exist", false,
     [](const Material& m) {
         DEVMODEA r = m.listed;
         r.serviceOutputId = 0x7fffffff;
         return r;
     },
     CDS_UPDATEREGISTRY, DISP_CHANGE_BADMODE},
    {"an output with nothing attached", false,
     [](const Material& m) {
         // This output exists, unlike the one in the case before, but it has no modes to choose
         // from.
         DEVMODEA r = m.listed;
         r.serviceOutputId = m.disconnectedOutput;
         return r;
     },
     CDS_UPDATEREGISTRY, DISP_CHANGE_BADMODE},
};

TEST_F(BadInputChangesNothing, ChangeGetsAFailureCodeAndLeavesTheRecordAlone)
{
    const std::optional<oracle::Output> disconnected = oracle::OutputNamed("DUMMY1");
    ASSERT_TRUE(disconnected && disconnected->modes.empty());
    DEVMODEA other = Query(1);
    other.dmFields = kChangeFields;
    // If mode 1 were the one in force, the case that swaps in the other id would pass a valid
    // record.
    ASSERT_NE(other.serviceModeId, initialModeId());
    const Material material{other, initialModeId(), disconnected->id};

    for (const ChangeCase& c : kChangeCases) {
        SCOPED_TRACE(c.what);
        DEVMODEA record = c.make(material);
        // Taken before the call, since afterwards there would be nothing to compare the record
        // with.
        const DEVMODEA passed = record;
        // An EXPECT, so that one wrong code does not keep the later cases from running.
        EXPECT_EQ(ChangeDisplaySettingsA(c.noRecord ? nullptr : &record, c.flags), c.expected);
        EXPECT_EQ(std::memcmp(&record, &passed, sizeof record), 0) << "the record was written to";
    }
}

// A record full of a pattern that no query writes, to show that a failed query wrote nothing.
DEVMODEA patterned()
{
    DEVMODEA record;
    std::memset(&record, 0xAB, sizeof record);
    return record;
}

TEST_F(BadInputChangesNothing, QueryForAModeOrDisplayThatIsNotThereFailsAndWritesNothing)
{
    // Modes are numbered from 0, so count is the first number past the end: with 4 modes, 3 is the
    // last that answers and 4 must fail. The names in lower case and with a trailing blank must
    // fail too, as a name has to match exactly.
    const DWORD count = static_cast<DWORD>(Walk().size());
    ASSERT_GT(count, 0u);
    struct Case {
        const char* deviceName;
        DWORD modeNum;
    };
    // clang-format off
    const Case cases[] = {
        {nullptr, count},           {nullptr, count + 1},       {nullptr, 0x7fffffff},
        {nullptr, 0xFFFFFFFE},      {kOutput, count},           {"DUMMY99", 0},
        {"DUMMY99", ENUM_CURRENT_SETTINGS},                     {"", 0},
        {"dummy0", 0},              {"DUMMY0 ", 0},             {"DUMMY1", 0},
        {"DUMMY1", ENUM_CURRENT_SETTINGS},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A null name cannot be streamed as text, so the trace shows a word in its place.
        SCOPED_TRACE(testing::Message() << (c.deviceName != nullptr ? c.deviceName : "(default)") << " mode "
                                        << c.modeNum);
        DEVMODEA record = patterned();
        EXPECT_FALSE(EnumDisplaySettingsA(c.deviceName, c.modeNum, &record));
        // A second call gives the same bytes, so any byte the query wrote shows up in the
        // comparison.
        const DEVMODEA untouched = patterned();
        EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0);
    }
}

} // namespace
