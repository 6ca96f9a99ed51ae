#pragma once
// Carries out a mode set plan as one transaction.

#include "platform/display/x11/CountedXcbConnection.h"
#include "platform/display/x11/RandrModeSetPlan.h"

namespace display::x11 {

// Grows the screen if the CRTC needs more room, sets the CRTC, then shrinks the
// screen to what the lit CRTCs need. The caller holds a server grab and has
// read screen under it. When the server refuses a step, what had been changed
// is put back and false is returned.
bool CarryOutModeSet(CountedXcbConnection& x, xcb_window_t root, const RandrScreen& screen, const ModeSetPlan& plan);

} // namespace display::x11
