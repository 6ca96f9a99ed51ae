#pragma once

#include "platform/display/DisplayBackend.h"

namespace display {

// The backend where no display server can serve: it offers no modes, sets
// none, and tells why.
class NoDisplay final : public DisplayBackend {
public:
    explicit NoDisplay(ServiceFailure why = ServiceFailure::NoServer)
        : why_(why)
    {
    }
    const char* name() const override { return "none"; }
    BOOL enumerate(const char*, DWORD, DEVMODEA&) override { return 0; }
    LONG change(const DEVMODEA&, DWORD) override { return DISP_CHANGE_FAILED; }
    ServiceFailure failure() const override { return why_; }

private:
    ServiceFailure why_;
};

} // namespace display
