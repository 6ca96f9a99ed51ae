// The in-memory display keeps the rules every display backend keeps, so the
// window's tests over it say something about the real backends too.
#include "../contract/DisplayBackendContract.h"

#include "platform/display/memory/MemoryDisplay.h"

namespace {

using display::memory::MemoryDisplay;

std::unique_ptr<display::DisplayBackend> makeMemoryDisplay()
{
    const MemoryDisplay::Mode at60{1024, 768, 32, 60, std::nullopt, 60000};
    const MemoryDisplay::Mode at59{1024, 768, 32, 60, std::nullopt, 59940};
    return std::make_unique<MemoryDisplay>(
        std::vector<MemoryDisplay::Mode>{{640, 480, 32, 60}, at60, {800, 600, 16, 75}, at59}, at60);
}

INSTANTIATE_TEST_SUITE_P(DisplayBackendContract, DisplayBackendContract,
                         testing::Values(BackendFactory{"memory", makeMemoryDisplay}), BackendFactoryName);

} // namespace
