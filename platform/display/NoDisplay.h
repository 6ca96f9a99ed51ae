#pragma once

#include "platform/display/DisplayBackend.h"

// The backend where no display server can be reached: it offers no modes and
// sets none.
class NoDisplay final : public DisplayBackend {
public:
    BOOL enumerate(const char*, DWORD, DEVMODEA&) override { return 0; }
    LONG change(DEVMODEA*, DWORD) override { return DISP_CHANGE_FAILED; }
};
