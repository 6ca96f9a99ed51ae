/*
 * Keeps the one backend that the process uses and routes the free functions to it. A backend
 * installed by ScopedDisplayBackend comes first; otherwise the first use settles the process
 * default, from a choice begun in the background or made on the spot. ChooseProcessBackendFrom
 * must be called before that choice starts, as the candidates are read then.
 */
#include "platform/display/DisplayBackend.h"

#include "platform/display/BackendChoice.h"
#include "platform/display/PlatformDisplayBackends.h"

#include <future>
#include <memory>
#include <system_error>

namespace display {

namespace {

DisplayBackend* installed = nullptr;
std::vector<BackendCandidate> (*processCandidates)() = PlatformDisplayBackends;
// Valid from the start of a background choice until processDefault() takes its result; get()
// empties it, so chosen has to remember that the choice was made.
std::future<std::unique_ptr<DisplayBackend>> choosing;
bool chosen = false;

std::unique_ptr<DisplayBackend> choose()
{
    return ChooseDisplayBackend(processCandidates());
}

DisplayBackend& processDefault()
{
    // A static's initializer runs once, which matters because a future's get() may be called only
    // once. It waits here if the thread is still choosing.
    static const std::unique_ptr<DisplayBackend> backend = choosing.valid() ? choosing.get() : choose();
    chosen = true;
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

void BeginChoosingDisplayBackend()
{
    if (chosen || choosing.valid())
        return;
    try {
        choosing = std::async(std::launch::async, choose);
    } catch (const std::system_error&) {
        // Without a thread, the choice is made at first use.
    }
}

ServiceFailure LastServiceFailure()
{
    return CurrentDisplayBackend().failure();
}

ScopedDisplayBackend::ScopedDisplayBackend(DisplayBackend& backend)
    : previous_(installed)
{
    // Guards may nest, and must end in reverse order, as each puts back the pointer it found.
    installed = &backend;
}

ScopedDisplayBackend::~ScopedDisplayBackend()
{
    installed = previous_;
}

} // namespace display
