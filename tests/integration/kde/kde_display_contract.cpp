// The KWin display keeps the rules every display backend keeps, on the
// headless KWin of the test session.
#include "../../contract/DisplayBackendContract.h"

#include "platform/display/kde/KwinDisplay.h"

namespace {

INSTANTIATE_TEST_SUITE_P(DisplayBackendContract, DisplayBackendContract,
                         testing::Values(BackendFactory{"KWin", [] { return display::kde::ConnectKwin(); }}),
                         BackendFactoryName);

} // namespace
