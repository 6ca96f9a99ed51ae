#include "platform/display/x11/RandrModeSetPlan.h"

#include <algorithm>

namespace display::x11 {

namespace {

bool contains(const std::vector<std::uint32_t>& ids, std::uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The output's own CRTC, else a free one that may drive it.
const RandrCrtc* crtcFor(const RandrScreen& screen, const RandrOutput& output)
{
    if (output.crtc != 0)
        return screen.crtc(output.crtc);
    for (xcb_randr_crtc_t id : output.crtcs) {
        const RandrCrtc* crtc = screen.crtc(id);
        if (crtc != nullptr && crtc->isFree() && contains(crtc->possibleOutputs, output.id))
            return crtc;
    }
    return nullptr;
}

} // namespace

std::optional<ModeSetPlan> PlanModeSet(const RandrScreen& screen, const RandrOutput& output, const RandrMode& mode,
                                       const ScreenDensity& density)
{
    const RandrCrtc* crtc = crtcFor(screen, output);
    if (crtc == nullptr)
        return std::nullopt;

    ModeSetPlan plan;
    plan.crtcBefore = {crtc->id, crtc->x, crtc->y, crtc->mode, crtc->rotation, crtc->outputs};
    plan.crtcAfter = plan.crtcBefore;
    plan.crtcAfter.mode = mode.id;
    if (crtc->isFree()) {
        plan.crtcAfter.x = 0;
        plan.crtcAfter.y = 0;
        plan.crtcAfter.rotation = XCB_RANDR_ROTATION_ROTATE_0;
    }
    if (!contains(plan.crtcAfter.outputs, output.id))
        plan.crtcAfter.outputs.push_back(output.id);
    // A CRTC shows one mode on all its outputs, so each must offer it.
    for (xcb_randr_output_t id : plan.crtcAfter.outputs) {
        const RandrOutput* driven = screen.output(id);
        if (driven == nullptr || !driven->offers(mode.id))
            return std::nullopt;
    }

    // The screen must hold every lit CRTC; the others stay where they are.
    std::uint32_t width = screen.minWidth;
    std::uint32_t height = screen.minHeight;
    const auto cover = [](std::uint32_t& w, std::uint32_t& h, int x, int y, int crtcWidth, int crtcHeight) {
        w = std::max<std::uint32_t>(w, static_cast<std::uint32_t>(std::max(0, x + crtcWidth)));
        h = std::max<std::uint32_t>(h, static_cast<std::uint32_t>(std::max(0, y + crtcHeight)));
    };
    for (const RandrCrtc& other : screen.crtcs)
        if (other.id != crtc->id && other.mode != 0)
            cover(width, height, other.x, other.y, other.width, other.height);
    // While the CRTC changes, the screen must hold it both as it is and as it
    // will be; a screen larger than its CRTCs need not stay so.
    std::uint32_t duringWidth = width;
    std::uint32_t duringHeight = height;
    if (crtc->mode != 0)
        cover(duringWidth, duringHeight, crtc->x, crtc->y, crtc->width, crtc->height);
    const bool turned = IsQuarterTurn(plan.crtcAfter.rotation);
    cover(width, height, plan.crtcAfter.x, plan.crtcAfter.y, turned ? mode.height : mode.width,
          turned ? mode.width : mode.height);
    duringWidth = std::max(duringWidth, width);
    duringHeight = std::max(duringHeight, height);
    if (width > screen.maxWidth || height > screen.maxHeight)
        return std::nullopt;

    const ScreenSize& reported = density.reported();
    const bool reportedAsIs = reported.width == screen.width && reported.height == screen.height;
    plan.screenBefore = reportedAsIs ? reported : density.sized(screen.width, screen.height);
    const auto sized = [&](std::uint32_t w, std::uint32_t h) {
        return density.sized(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h));
    };
    const auto asNow = [&](std::uint32_t w, std::uint32_t h) {
        return w == screen.width && h == screen.height ? plan.screenBefore : sized(w, h);
    };
    plan.screenAfter = asNow(width, height);
    plan.screenDuring = asNow(duringWidth, duringHeight);
    return plan;
}

} // namespace display::x11
