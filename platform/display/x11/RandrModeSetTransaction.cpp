#include "platform/display/x11/RandrModeSetTransaction.h"

namespace display::x11 {

namespace {

bool samePixels(const ScreenSize& a, const ScreenSize& b)
{
    return a.width == b.width && a.height == b.height;
}

bool setScreenSize(CountedXcbConnection& x, xcb_window_t root, const ScreenSize& size)
{
    return x.succeeded(
        x.sent(xcb_randr_set_screen_size_checked(x.get(), root, size.width, size.height, size.mmWidth, size.mmHeight)));
}

bool setCrtc(CountedXcbConnection& x, const CrtcConfig& config, xcb_timestamp_t timestamp,
             xcb_timestamp_t configTimestamp)
{
    const auto cookie = x.sent(xcb_randr_set_crtc_config(
        x.get(), config.crtc, timestamp, configTimestamp, config.x, config.y, config.mode, config.rotation,
        static_cast<std::uint32_t>(config.outputs.size()), config.outputs.data()));
    const auto reply = x.reply(xcb_randr_set_crtc_config_reply, cookie);
    return reply && reply->status == XCB_RANDR_SET_CONFIG_SUCCESS;
}

} // namespace

bool CarryOutModeSet(CountedXcbConnection& x, xcb_window_t root, const RandrScreen& screen, const ModeSetPlan& plan)
{
    const bool grows = !samePixels(plan.screenDuring, plan.screenBefore);
    const bool shrinks = !samePixels(plan.screenAfter, plan.screenDuring);

    if (grows && !setScreenSize(x, root, plan.screenDuring))
        return false;
    // The times that the screen was read at make the server refuse the set if
    // anything changed since, which the grab should rule out anyway.
    if (!setCrtc(x, plan.crtcAfter, screen.timestamp, screen.configTimestamp)) {
        if (grows)
            setScreenSize(x, root, plan.screenBefore);
        return false;
    }
    if (shrinks && !setScreenSize(x, root, plan.screenAfter)) {
        // The set moved the CRTC's time on; the current time is never too old.
        setCrtc(x, plan.crtcBefore, XCB_CURRENT_TIME, screen.configTimestamp);
        if (grows)
            setScreenSize(x, root, plan.screenBefore);
        return false;
    }
    return true;
}

} // namespace display::x11
