#pragma once
// What setting a mode on an output would change: the CRTC that drives the
// output, and the screen size that every lit CRTC then needs. Working it out
// sends nothing to the server, so a test and a set check the very same plan.

#include "platform/display/x11/RandrScreen.h"
#include "platform/display/x11/RandrScreenDensity.h"

#include <optional>
#include <vector>

namespace display::x11 {

struct CrtcConfig {
    xcb_randr_crtc_t crtc = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    xcb_randr_mode_t mode = 0; // 0 switches the CRTC off
    std::uint16_t rotation = XCB_RANDR_ROTATION_ROTATE_0;
    std::vector<xcb_randr_output_t> outputs;
};

struct ModeSetPlan {
    CrtcConfig crtcBefore;
    CrtcConfig crtcAfter;
    ScreenSize screenBefore;
    ScreenSize screenDuring; // large enough for the CRTC both before and after
    ScreenSize screenAfter;
};

// The plan for setting mode on output; new screen sizes keep the density.
// Empty when no CRTC can drive the output, when an output that the CRTC also
// drives lacks the mode, or when the lit CRTCs would not fit in the largest
// screen.
std::optional<ModeSetPlan> PlanModeSet(const RandrScreen& screen, const RandrOutput& output, const RandrMode& mode,
                                       const ScreenDensity& density);

} // namespace display::x11
