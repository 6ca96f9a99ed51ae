#include "platform/display/DisplayBackend.h"

#include "platform/display/BackendChoice.h"
#include "platform/display/PlatformDisplayBackends.h"

#include <memory>

namespace display {

namespace {

DisplayBackend* installed = nullptr;
std::vector<BackendCandidate> (*processCandidates)() = PlatformDisplayBackends;

DisplayBackend& processDefault()
{
    static const std::unique_ptr<DisplayBackend> backend = ChooseDisplayBackend(processCandidates());
    return *backend;
}

} // namespace

void ChooseProcessBackendFrom(std::vector<BackendCandidate> (*candidates)())
{
    processCandidates = candidates;
}

std::vector<DisplayDevice> ListDisplays()
{
    return CurrentDisplayBackend().displays();
}

DisplayBackend& CurrentDisplayBackend()
{
    return installed != nullptr ? *installed : processDefault();
}

std::chrono::seconds ChangeRevertsUnlessKeptWithin()
{
    return CurrentDisplayBackend().revertsUnlessKeptWithin();
}

ServiceFailure LastServiceFailure()
{
    return CurrentDisplayBackend().failure();
}

ScopedDisplayBackend::ScopedDisplayBackend(DisplayBackend& backend)
    : previous_(installed)
{
    installed = &backend;
}

ScopedDisplayBackend::~ScopedDisplayBackend()
{
    installed = previous_;
}

} // namespace display
