#pragma once

#include "platform/display/DisplayBackend.h"

namespace display {

// The backend where no display server can be reached: it offers no modes and
// sets none.
class NoDisplay final : public DisplayBackend {
public:
    const char* name() const override { return "none"; }
    BOOL enumerate(const char*, DWORD, DEVMODEA&) override { return 0; }
    LONG change(const DEVMODEA&, DWORD) override { return DISP_CHANGE_FAILED; }
};

} // namespace display
