// The wlroots display keeps the rules every display backend keeps, on the
// headless compositor of the test session (sway 1.7, sway 1.10 or labwc).
#include "../../contract/DisplayBackendContract.h"

#include "platform/display/autostart/ModeStore.h"
#include "platform/display/wlroots/WlrootsDisplay.h"

namespace {

INSTANTIATE_TEST_SUITE_P(DisplayBackendContract, DisplayBackendContract,
                         testing::Values(BackendFactory{
                             "wlroots",
                             [] { return display::wlroots::ConnectWlroots(display::autostart::StoreModeForLogin); }}),
                         BackendFactoryName);

} // namespace
