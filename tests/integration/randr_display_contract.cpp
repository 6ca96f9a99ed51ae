// The RandR display keeps the rules every display backend keeps, on the test
// display.
#include "../contract/DisplayBackendContract.h"

#include "platform/display/x11/RandrDisplay.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    DisplayBackendContract, DisplayBackendContract,
    testing::Values(BackendFactory{
        "randr", [] { return std::unique_ptr<display::DisplayBackend>(display::x11::RandrDisplay::connect()); }}),
    BackendFactoryName);

} // namespace
