// The operating system's display-settings service keeps the rules every
// display backend keeps: run under Wine on the test display, whose driver maps
// the service onto RandR.
#include "../contract/DisplayBackendContract.h"

#include "platform/display/win32/Win32Display.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    DisplayBackendContract, DisplayBackendContract,
    testing::Values(BackendFactory{
        "win32", [] { return std::unique_ptr<display::DisplayBackend>(display::win32::Win32Display::connect()); },
        false}),
    BackendFactoryName);

} // namespace
