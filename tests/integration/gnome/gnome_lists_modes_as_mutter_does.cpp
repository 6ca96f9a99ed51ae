// On a GNOME session the process's service lists and sets the default
// monitor's modes through the desktop's display configuration, and gdbus,
// wayland-info and GNOME's monitors.xml agree with what it says and does.
#include "GnomeSessionTest.h"
#include "MutterOracle.h"

#include "modes/ModeChange.h"
#include "modes/ModeLabel.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/gnome/DisplayConfigClient.h"
#include "platform/display/gnome/MutterDisplay.h"
#include "platform/display/gnome/MutterModeRecord.h"
#include "platform/display/gnome/MutterModeSetPlan.h"

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace gnome_session;

namespace {

// The session's monitors: both offer, in the service's order, 1280x720@75,
// 800x600@60, 1024x768@59.94 and 1024x768@60, the last in force.
constexpr char kDefault[] = "LVDS1";
constexpr char kOther[] = "LVDS2";
// Mode ids are written as width, height and rate with three decimals. StoredMode builds the same
// form from monitors.xml, so this one text serves for both comparisons.
constexpr char kStart[] = "1024x768@60.000";

// Null when the monitor is absent or has no mode in force. The pointer leads into state, which
// must outlive it.
const mutter_oracle::Mode* CurrentOf(const mutter_oracle::State& state, const char* connector)
{
    const mutter_oracle::Monitor* monitor = state.monitor(connector);
    return monitor != nullptr ? monitor->current() : nullptr;
}

// Asks the service afresh at each call and returns a copy, because the state that holds the id
// ends with this function. A failed call gives an empty id, which equals none of the expected
// ones.
std::string CurrentIdOf(const char* connector)
{
    const std::optional<mutter_oracle::State> state = mutter_oracle::CurrentState();
    const mutter_oracle::Mode* mode = state ? CurrentOf(*state, connector) : nullptr;
    return mode != nullptr ? mode->id : "";
}

// The listed record whose exact mode has the service's id.
std::optional<DEVMODEA> ListedWithId(const std::string& id)
{
    for (const DEVMODEA& record : ListedModes()) {
        char name[48];
        std::snprintf(name, sizeof name, "%ux%u@%.3f", record.dmPelsWidth, record.dmPelsHeight,
                      record.serviceMilliHz / 1000.0);
        if (id == name)
            return record;
    }
    return std::nullopt;
}

// Sets the mode with the given id through the public calls. Flags of 0 change the session only,
// and CDS_UPDATEREGISTRY has GNOME store the mode as well.
LONG SetTo(const std::string& id, DWORD flags)
{
    std::optional<DEVMODEA> record = ListedWithId(id);
    // The code is the one a refused mode gets, so a caller that expects success fails here too,
    // though no change was asked for.
    if (!record)
        return DISP_CHANGE_BADMODE;
    record->dmFields = kModeChangeFields;
    return ChangeDisplaySettingsA(&*record, flags);
}

// Each test may leave another mode in force. It is put back for the session only, so a test that
// stores a mode has to store the starting one again itself.
class GnomeSession : public testing::Test {
protected:
    void TearDown() override
    {
        if (CurrentIdOf(kDefault) != kStart) {
            EXPECT_EQ(SetTo(kStart, 0), DISP_CHANGE_SUCCESSFUL) << "could not put the mode back";
        }
    }
};

// The cases that use EnumDisplaySettingsA and ChangeDisplaySettingsA say something about GNOME
// only while this holds.
TEST_F(GnomeSession, TheProcessTakesGnomesDisplayConfiguration)
{
    EXPECT_STREQ(display::CurrentDisplayBackend().name(), "GNOME");
}

TEST_F(GnomeSession, TheModesAreThePrimaryMonitorsInTheServicesOrder)
{
    const std::optional<mutter_oracle::State> state = mutter_oracle::CurrentState();
    ASSERT_TRUE(state);
    ASSERT_NE(state->primary(), nullptr);
    EXPECT_EQ(state->primary()->connector, kDefault);
    const mutter_oracle::Monitor* monitor = state->monitor(kDefault);
    ASSERT_NE(monitor, nullptr);

    const std::vector<DEVMODEA> listed = ListedModes();
    ASSERT_EQ(listed.size(), monitor->modes.size());
    // Other tests pick records by their place, 0 to 3, so the number of modes is fixed here as
    // well as compared.
    ASSERT_EQ(listed.size(), 4u);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const mutter_oracle::Mode& expected = monitor->modes[i];
        SCOPED_TRACE(expected.id);
        EXPECT_STREQ(listed[i].dmDeviceName, kDefault);
        EXPECT_EQ(listed[i].dmPelsWidth, expected.width);
        EXPECT_EQ(listed[i].dmPelsHeight, expected.height);
        EXPECT_EQ(listed[i].dmBitsPerPel, 32u);
        // The rate is rounded in two ways: 59.94 becomes 60 here and 59940 in the next check,
        // which is the one that tells the two 1024x768 modes apart.
        EXPECT_EQ(listed[i].dmDisplayFrequency, static_cast<DWORD>(std::lround(expected.refreshHz)));
        EXPECT_EQ(listed[i].serviceMilliHz, static_cast<DWORD>(std::lround(expected.refreshHz * 1000)));
    }

    const DEVMODEA inForce = ModeInForce();
    ASSERT_NE(monitor->current(), nullptr);
    EXPECT_EQ(inForce.serviceMilliHz, static_cast<DWORD>(std::lround(monitor->current()->refreshHz * 1000)));
    EXPECT_EQ(inForce.dmPelsWidth, monitor->current()->width);
    EXPECT_EQ(inForce.dmPelsHeight, monitor->current()->height);
}

// A label shows whole hertz, so records 2 and 3 read the same. The change is given only the label
// and takes the first record that matches, here the one at 59.94 Hz.
TEST_F(GnomeSession, AnEqualPairOfLabelsSetsTheFirstWhicheverLineIsPicked)
{
    const std::vector<DEVMODEA> listed = ListedModes();
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(FormatModeLabel(listed[2]), "1024x768, 32 Bits, 60 Hz") << "59.94 Hz";
    EXPECT_EQ(FormatModeLabel(listed[3]), "1024x768, 32 Bits, 60 Hz") << "60.00 Hz";
    EXPECT_EQ(FormatModeLabel(listed[0]), "1280x720, 32 Bits, 75 Hz");
    EXPECT_EQ(FormatModeLabel(listed[1]), "800x600, 32 Bits, 60 Hz");

    for (const std::size_t picked : {std::size_t{2}, std::size_t{3}}) {
        SCOPED_TRACE(picked);
        const AnsiString label = FormatModeLabel(listed[picked]);
        // The lambda names its return type to hand out a reference and not a copy; label lives
        // until the end of this pass, well past the call.
        const ModeChangeResult result = ChangeToLabelledMode([&label]() -> const AnsiString& { return label; });
        EXPECT_EQ(result.outcome, ModeChangeResult::Outcome::Committed);
        EXPECT_EQ(result.code, DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(CurrentIdOf(kDefault), "1024x768@59.940");
        // Without this the second pass would start with 59.940 already in force, and would pass
        // even if the change did nothing.
        ASSERT_EQ(SetTo(kStart, 0), DISP_CHANGE_SUCCESSFUL);
    }
}

TEST_F(GnomeSession, ASetChangesTheDefaultMonitorAloneAndKeepsTheOtherBesideIt)
{
    // Either side may be empty when nothing has been stored yet; the comparison at the end then
    // asks that it still is.
    const std::optional<std::string> storedBefore = mutter_oracle::StoredMode(kDefault);
    ASSERT_EQ(SetTo("800x600@60.000", 0), DISP_CHANGE_SUCCESSFUL);

    const std::optional<mutter_oracle::State> state = mutter_oracle::CurrentState();
    ASSERT_TRUE(state);
    ASSERT_NE(CurrentOf(*state, kDefault), nullptr);
    EXPECT_EQ(CurrentOf(*state, kDefault)->id, "800x600@60.000");
    ASSERT_NE(CurrentOf(*state, kOther), nullptr);
    EXPECT_EQ(CurrentOf(*state, kOther)->id, kStart) << "the other monitor's mode";
    const mutter_oracle::LogicalMonitor* primary = state->logical(kDefault);
    const mutter_oracle::LogicalMonitor* other = state->logical(kOther);
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(primary->primary);
    EXPECT_FALSE(other->primary);
    EXPECT_EQ(primary->x, 0);
    // The default monitor shrank from 1024 to 800 pixels, so its neighbour has to move along. Left
    // at 1024 it would stand 224 pixels away from the edge.
    EXPECT_EQ(other->x, 800) << "still right beside the default monitor";
    EXPECT_EQ(other->y, 0);
    EXPECT_DOUBLE_EQ(other->scale, 1.0);
    EXPECT_EQ(other->transform, 0u);

    const std::vector<mutter_oracle::WaylandOutput> outputs = mutter_oracle::WaylandOutputs();
    ASSERT_EQ(outputs.size(), 2u);
    for (const mutter_oracle::WaylandOutput& output : outputs) {
        SCOPED_TRACE(output.x);
        // These outputs are read without a connector name, so the position tells them apart; the
        // checks above have shown the default monitor at 0 and the other at 800.
        const bool isDefault = output.x == 0;
        EXPECT_EQ(output.width, isDefault ? 800u : 1024u);
        EXPECT_EQ(output.height, isDefault ? 600u : 768u);
        EXPECT_NEAR(output.refreshHz, 60.0, 0.001);
    }
    EXPECT_EQ(mutter_oracle::StoredMode(kDefault), storedBefore) << "a set for the session is not stored";
}

TEST_F(GnomeSession, ACommitIsStoredByGnomeAndOurAutostartEntryGoes)
{
    const std::filesystem::path entry =
        std::filesystem::path(mutter_oracle::ConfigHome()) / "autostart" / "change-resolution.desktop";
    std::filesystem::create_directories(entry.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the whole entry is on
    // disk before the commit looks for it.
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nExec=changeres restore\n";

    ASSERT_EQ(SetTo("1280x720@75.000", CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(CurrentIdOf(kDefault), "1280x720@75.000");
    // Polls for about five seconds at most, as the file may be written after the call has
    // returned.
    EXPECT_EQ(mutter_oracle::StoredModeOnceWritten(kDefault, "1280x720@75.000"), "1280x720@75.000");
    // No waiting here: the check before has already seen the new file, and both monitors are read
    // from it.
    EXPECT_EQ(mutter_oracle::StoredMode(kOther), kStart);
    EXPECT_FALSE(std::filesystem::exists(entry)) << "it would fight GNOME's own restore at login";

    // Stored again and not merely set, because TearDown does not store anything and would leave
    // 1280x720 in monitors.xml.
    ASSERT_EQ(SetTo(kStart, CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(mutter_oracle::StoredModeOnceWritten(kDefault, kStart), kStart);
}

TEST_F(GnomeSession, TheTestAcceptsAnOfferedModeAndRefusesOthersChangingNothing)
{
    const std::optional<mutter_oracle::State> before = mutter_oracle::CurrentState();
    ASSERT_TRUE(before);
    const std::optional<std::string> storedBefore = mutter_oracle::StoredMode(kDefault);

    DEVMODEA offered = *ListedWithId("1280x720@75.000");
    offered.dmFields = kModeChangeFields;
    // Accepting the unaltered record first shows that each refusal below comes from the one thing
    // that its case alters.
    EXPECT_EQ(ChangeDisplaySettingsA(&offered, CDS_TEST), DISP_CHANGE_SUCCESSFUL);

    struct Case {
        const char* what;
        void (*alter)(DEVMODEA&);
    };
    const Case cases[] = {
        {"a size not offered",
         [](DEVMODEA& r) {
             // Cleared completely, so that no id or exact rate of the offered mode is left and the
             // size has to decide. It is one pixel wider than the offered 800x600.
             r = {};
             r.dmFields = kModeChangeFields;
             r.dmPelsWidth = 801;
             r.dmPelsHeight = 600;
             r.dmBitsPerPel = 32;
             r.dmDisplayFrequency = 60;
         }},
        {"a rate not offered at that size",
         [](DEVMODEA& r) {
             // The place in the list is cleared along with the new rate; 1280x720 is offered at 75
             // Hz only.
             r.serviceModeId = 0;
             r.dmDisplayFrequency = 61;
         }},
        {"the exact rate of no mode at that place", [](DEVMODEA& r) { r.serviceMilliHz = 75001; }},
        {"another depth", [](DEVMODEA& r) { r.dmBitsPerPel = 16; }},
        {"a place past the list", [](DEVMODEA& r) { r.serviceModeId = 99; }},
        {"a monitor the session lacks", [](DEVMODEA& r) { r.serviceOutputId = 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that alterations do not add up.
        DEVMODEA record = offered;
        c.alter(record);
        EXPECT_EQ(ChangeDisplaySettingsA(&record, CDS_TEST), DISP_CHANGE_BADMODE);
        // The same record must also be refused when asked to be stored, which would change both
        // the session and the file if it went through.
        EXPECT_EQ(ChangeDisplaySettingsA(&record, CDS_UPDATEREGISTRY), DISP_CHANGE_BADMODE);
    }
    const std::optional<mutter_oracle::State> after = mutter_oracle::CurrentState();
    ASSERT_TRUE(after);
    // The whole answer is compared, so a change to either monitor or to the layout shows, not just
    // one to the default monitor's mode.
    EXPECT_EQ(after->text, before->text) << "the state changed";
    EXPECT_EQ(mutter_oracle::StoredMode(kDefault), storedBefore);
}

TEST_F(GnomeSession, WithoutAnAddressTheUsersBusInTheRuntimeFolderIsFound)
{
    // Copied into a string, because the pointer getenv gives may not survive the unsetenv and
    // setenv below.
    const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string prefix = "unix:path=";
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    // For "unix:path=/run/bus,guid=1" the comma is at 18 and the prefix is 10 long, so 8
    // characters are kept: "/run/bus". Without a comma the length comes out huge and substr stops
    // at the end of the text.
    const std::string socket = address.substr(prefix.size(), address.find(',') - prefix.size());
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    // An array and not a pointer to a literal, since mkdtemp writes the final name over the X's.
    char scratch[] = "/tmp/runtime-with-bus.XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    const std::filesystem::path folder = scratch;
    std::filesystem::create_symlink(socket, folder / "bus");

    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    // Only the result is kept here and checked at the very end: a failure that left the test early
    // would leave the later tests with the wrong environment.
    const bool found = display::gnome::MutterDisplay::connect() != nullptr;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // This removes the link itself and not the socket it points to.
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(found);
}

// The service's own refusals, through the backend's client: a configuration on
// a stale serial, and one that names a mode the monitor lacks.
TEST_F(GnomeSession, TheServiceRefusesAStaleSerialAndAnUnknownModeChangingNothing)
{
    using namespace display::gnome;
    const std::unique_ptr<DisplayConfigClient> client = DisplayConfigClient::connect();
    ASSERT_NE(client, nullptr);
    const std::optional<MutterState> state = client->currentState();
    ASSERT_TRUE(state);
    const std::optional<std::size_t> monitor = DefaultMonitor(*state);
    ASSERT_TRUE(monitor);
    // Place 1 is 800x600 at 60 Hz, which is not in force, so a configuration wrongly applied would
    // show in the state.
    std::optional<MonitorsConfig> config = PlanModeSet(*state, {*monitor, 1});
    ASSERT_TRUE(config);
    const std::string before = mutter_oracle::CurrentState()->text;
    const std::optional<std::string> storedBefore = mutter_oracle::StoredMode(kDefault);

    // Neighbours on both sides are tried, so the serial has to be equal and not merely recent
    // enough.
    EXPECT_EQ(client->apply(state->serial + 1, ApplyMethod::Temporary, *config), ApplyOutcome::Stale);
    EXPECT_EQ(client->apply(state->serial - 1, ApplyMethod::Persistent, *config), ApplyOutcome::Stale);
    // Verify only checks, so nothing changes. It shows that the configuration is good with the
    // right serial, and so that the two answers before were due to the serial alone.
    EXPECT_EQ(client->apply(state->serial, ApplyMethod::Verify, *config), ApplyOutcome::Applied);
    config->logicalMonitors[0].monitors[0].modeId = "801x600@60.000";
    // The serial is right this time, so the refusal is for the mode id, and it must be told apart
    // from a stale state.
    EXPECT_EQ(client->apply(state->serial, ApplyMethod::Temporary, *config), ApplyOutcome::Refused);
    EXPECT_EQ(mutter_oracle::CurrentState()->text, before);
    EXPECT_EQ(mutter_oracle::StoredMode(kDefault), storedBefore);
}

} // namespace
