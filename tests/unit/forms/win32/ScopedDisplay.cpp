/*
 * Puts a display of the test's choosing behind the display service for as long as an object lives.
 * Both scoped classes keep a display and its guard in a Parts defined here, which keeps the
 * display types out of the header. The in-memory display gets its modes converted field by field;
 * the throwing one raises on each enumeration and refuses each change.
 */
#include "ScopedDisplay.h"

#include "platform/display/memory/MemoryDisplay.h"

#include <stdexcept>

using display::ScopedDisplayBackend;
using display::memory::MemoryDisplay;

namespace {

MemoryDisplay::Mode memoryMode(DisplayMode mode)
{
    return {mode.width, mode.height, mode.bitsPerPel, mode.frequency};
}

class ThrowingDisplay final : public display::DisplayBackend {
public:
    const char* name() const override { return "throwing"; }
    BOOL enumerate(const char*, DWORD, DEVMODEA&) override { throw std::runtime_error("the display went away"); }
    LONG change(const DEVMODEA&, DWORD) override { return DISP_CHANGE_FAILED; }
};

std::vector<MemoryDisplay::Mode> memoryModes(const std::vector<DisplayMode>& modes)
{
    std::vector<MemoryDisplay::Mode> converted;
    for (const DisplayMode& mode : modes)
        converted.push_back(memoryMode(mode));
    return converted;
}

} // namespace

struct ScopedMemoryDisplay::Parts {
    Parts(const std::vector<DisplayMode>& modes, DisplayMode inForce)
        : display(memoryModes(modes), memoryMode(inForce))
    {
    }
    MemoryDisplay display;
    // Declared after display, so it is destroyed first and does not outlive the display it refers
    // to.
    ScopedDisplayBackend guard{display};
};

ScopedMemoryDisplay::ScopedMemoryDisplay(const std::vector<DisplayMode>& modes, DisplayMode inForce)
    : parts_(std::make_unique<Parts>(modes, inForce))
{
}

// Defined where Parts is complete, which the unique_ptr needs to delete it.
ScopedMemoryDisplay::~ScopedMemoryDisplay() = default;

struct ScopedThrowingDisplay::Parts {
    ThrowingDisplay display;
    ScopedDisplayBackend guard{display};
};

ScopedThrowingDisplay::ScopedThrowingDisplay()
    : parts_(std::make_unique<Parts>())
{
}

ScopedThrowingDisplay::~ScopedThrowingDisplay() = default;
