// The GNOME display keeps the rules every display backend keeps, on the
// nested compositor of the test session.
#include "../../contract/DisplayBackendContract.h"

#include "platform/display/gnome/MutterDisplay.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    DisplayBackendContract, DisplayBackendContract,
    testing::Values(BackendFactory{
        "gnome", [] { return std::unique_ptr<display::DisplayBackend>(display::gnome::MutterDisplay::connect()); }}),
    BackendFactoryName);

} // namespace
