// When the desktop's display configuration goes away between calls (its
// compositor ends), the service fails with its codes and says the server has
// gone, and a process that chooses its backend afterwards takes RandR on the X
// display instead.
#include "GnomeSessionTest.h"

#include "modes/ModeChange.h"
#include "platform/display/BackendChoice.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/PlatformDisplayBackends.h"
#include "platform/display/gnome/MutterDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

using namespace gnome_session;

namespace {

bool Ended(pid_t pid)
{
    for (int tries = 0; tries < 100; ++tries) {
        if (kill(pid, 0) != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(VanishedService, CallsFailAndTheNextChoiceIsRandr)
{
    ASSERT_NE(CompositorPid(), 0) << "not in a test session";
    const std::unique_ptr<display::gnome::MutterDisplay> backend = display::gnome::MutterDisplay::connect();
    ASSERT_NE(backend, nullptr);
    const display::ScopedDisplayBackend guard(*backend);
    DEVMODEA record = ModeInForce();
    record.dmFields = kModeChangeFields;
    ASSERT_EQ(ChangeDisplaySettingsA(&record, CDS_TEST), DISP_CHANGE_SUCCESSFUL);

    ASSERT_EQ(kill(CompositorPid(), SIGTERM), 0);
    ASSERT_TRUE(Ended(CompositorPid()));

    DEVMODEA queried{};
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &queried));
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 0, &queried));
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 1, &queried)) << "nothing of the old state is kept";
    for (const DWORD flags : {CDS_TEST, DWORD{0}, CDS_UPDATEREGISTRY})
        EXPECT_EQ(ChangeDisplaySettingsA(&record, flags), DISP_CHANGE_FAILED) << "flags " << flags;
    EXPECT_EQ(display::LastServiceFailure(), display::ServiceFailure::ServerGone);

    EXPECT_EQ(display::gnome::MutterDisplay::connect(), nullptr);
    const std::unique_ptr<display::DisplayBackend> chosen =
        display::ChooseDisplayBackend(display::PlatformDisplayBackends());
    EXPECT_STREQ(chosen->name(), "RandR");
}

} // namespace
