#include "platform/display/DisplayBackend.h"

#include "platform/display/NoDisplay.h"
#include "platform/display/RandrDisplay.h"

#include <memory>

namespace {

DisplayBackend* installed = nullptr;

DisplayBackend& processDefault()
{
    static const std::unique_ptr<DisplayBackend> backend = []() -> std::unique_ptr<DisplayBackend> {
        if (auto randr = RandrDisplay::connect())
            return randr;
        return std::make_unique<NoDisplay>();
    }();
    return *backend;
}

} // namespace

DisplayBackend& CurrentDisplayBackend()
{
    return installed != nullptr ? *installed : processDefault();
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
