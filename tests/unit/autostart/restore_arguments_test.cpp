// The companion's command line that sets a stored mode again at login.
#include "platform/display/autostart/RestoreArguments.h"

#include "DesktopEntryReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace display::autostart;
using autostart_tests::RestoreArgv;

namespace {

TEST(RestoreArguments, RefreshIsWrittenAsExactMillihertz)
{
    // clang-format off
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {60000, "60.000"}, {59940, "59.940"}, {74760, "74.760"}, {5, "0.005"}, {0, "0.000"},
        {UINT32_MAX, "4294967.295"},
    };
    // clang-format on
    for (const auto& [milliHz, text] : cases) {
        const StoredMode mode{"DUMMY0", 4294967295u, 1, milliHz};
        EXPECT_EQ(RestoreArguments(mode, "/p"), RestoreArgv("/p", "DUMMY0", "4294967295x1", text));
    }
}

} // namespace
