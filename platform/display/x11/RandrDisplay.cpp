#include "platform/display/x11/RandrDisplay.h"

#include "platform/display/autostart/ModeStore.h"
#include "platform/display/x11/CountedXcbConnection.h"
#include "platform/display/x11/RandrModeRecord.h"
#include "platform/display/x11/RandrModeSetPlan.h"
#include "platform/display/x11/RandrModeSetTransaction.h"
#include "platform/display/x11/RandrScreenDensity.h"
#include "platform/display/x11/RandrScreenReader.h"
#include "platform/display/x11/ServerGrab.h"
#include "platform/display/x11/XcbConnectWithin.h"
#include "platform/process/HeldOffSignals.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

namespace display::x11 {

namespace {

constexpr std::uint32_t kRandrMajor = 1;
constexpr std::uint32_t kRandrMinor = 3; // what the service makes use of: current resources, the primary output
constexpr char kXwayland[] = "XWAYLAND";

const xcb_screen_t* screenNumbered(const xcb_setup_t* setup, int number)
{
    for (auto it = xcb_setup_roots_iterator(setup); it.rem > 0; xcb_screen_next(&it), --number)
        if (number == 0)
            return it.data;
    return nullptr;
}

// The bits per pixel of images at the root window's depth, as the server's
// pixmap formats say.
DWORD bitsPerPixelAt(const xcb_setup_t* setup, std::uint8_t depth)
{
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    return depth;
}

// Whether the event was sent after the server answered the first request that
// screen was read with, and so may tell something that screen does not.
bool newerThan(const xcb_generic_event_t& event, const RandrScreen& screen)
{
    return static_cast<int>(event.full_sequence - screen.readAtSequence) >= 0;
}

} // namespace

struct RandrDisplay::Session {
    CountedXcbConnection x;
    xcb_window_t root = 0;
    DWORD bitsPerPixel = 0;
    std::uint8_t randrFirstEvent = 0;
    bool withCurrentResources = false;
    bool xwaylandExtension = false;
    ScreenDensity density{ScreenSize{}};
    // Empty when it must be read again before use.
    std::optional<RandrScreen> screen;

    explicit Session(xcb_connection_t* connection)
        : x(connection)
    {
    }

    // Brings the kept screen up to date at no cost when nothing has changed:
    // the events that were sent meanwhile are taken without a round trip, and
    // only one that tells of a change makes the screen be read again. False
    // when the server is gone or refuses to tell.
    bool ready()
    {
        // Taking the events is also what finds out that the server has gone.
        takeEvents();
        if (x.broken()) {
            screen.reset();
            return false;
        }
        if (!screen)
            screen = ReadRandrScreen(x, root, withCurrentResources);
        return screen.has_value();
    }

    void takeEvents()
    {
        while (const XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(x.get())}) {
            // The top bit tells an event that another client sent; it is the same event.
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY)
                noteScreenChange(reinterpret_cast<const xcb_randr_screen_change_notify_event_t&>(*event));
            else if (type != randrFirstEvent + XCB_RANDR_NOTIFY)
                continue;
            if (screen && newerThan(*event, *screen))
                screen.reset();
        }
    }

    void noteScreenChange(const xcb_randr_screen_change_notify_event_t& event)
    {
        if (event.root != root)
            return;
        // On a screen turned a quarter the server swaps width and height in
        // the event; swapped back, they are the root window's.
        const bool turned = IsQuarterTurn(event.rotation);
        density.noteReport(turned ? ScreenSize{event.height, event.width, event.mheight, event.mwidth}
                                  : ScreenSize{event.width, event.height, event.mwidth, event.mheight});
    }

    // What a change of devMode would do to the kept screen, or the code that
    // refuses it. The stored mode is filled in too when it is accepted.
    LONG check(const DEVMODEA& devMode, std::optional<ModeSetPlan>& plan, autostart::StoredMode& stored)
    {
        if (!ready())
            return DISP_CHANGE_FAILED;
        const RandrOutput* output =
            devMode.serviceOutputId != 0 ? screen->output(devMode.serviceOutputId) : screen->defaultOutput();
        if (output == nullptr)
            return DISP_CHANGE_BADMODE;
        const RandrMode* mode = ModeNamedBy(devMode, *screen, *output, bitsPerPixel);
        if (mode == nullptr)
            return DISP_CHANGE_BADMODE;
        if (underXwayland())
            return DISP_CHANGE_FAILED;
        plan = PlanModeSet(*screen, *output, *mode, density);
        if (!plan)
            return DISP_CHANGE_FAILED;
        stored = {output->name, mode->width, mode->height, mode->refresh.milliHz};
        return DISP_CHANGE_SUCCESSFUL;
    }

    // Whether the kept screen is still the server's, at one round trip; asked
    // under the grab, the answer holds until it is let go. The CRTC's answer
    // carries the time of the screen's last mode set, and the events that come
    // before it tell of any other change: an output plugged in, a screen
    // resized. The set itself is refused if the hardware changed all the same.
    bool stillAsKept(xcb_randr_crtc_t crtc)
    {
        const xcb_timestamp_t keptTime = screen->timestamp;
        const auto reply = x.reply(xcb_randr_get_crtc_info_reply,
                                   x.sent(xcb_randr_get_crtc_info(x.get(), crtc, screen->configTimestamp)));
        takeEvents();
        return reply && reply->status == XCB_RANDR_SET_CONFIG_SUCCESS && reply->timestamp == keptTime &&
               screen.has_value();
    }

    // A mode set under XWayland reaches no real display, so it is not offered.
    bool underXwayland() const
    {
        return xwaylandExtension ||
               std::any_of(screen->outputs.begin(), screen->outputs.end(), [](const RandrOutput& o) {
                   return o.name.compare(0, sizeof kXwayland - 1, kXwayland) == 0;
               });
    }
};

std::unique_ptr<RandrDisplay> RandrDisplay::connect(const char* displayName, ServiceFailure* why)
{
    ServiceFailure ignored = ServiceFailure::None;
    ServiceFailure& failure = why != nullptr ? *why : ignored;
    failure = ServiceFailure::NoServer;
    const XcbConnectAttempt attempt = XcbConnectWithin(displayName, ServerAnswerLimit());
    if (attempt.connection == nullptr) {
        failure = ServiceFailure::TimedOut;
        return nullptr;
    }
    xcb_connection_t* raw = attempt.connection;
    auto session = std::make_unique<Session>(raw);
    CountedXcbConnection& x = session->x;
    if (x.broken())
        return nullptr;

    const xcb_setup_t* setup = xcb_get_setup(raw);
    const xcb_screen_t* screen = screenNumbered(setup, attempt.screenNumber);
    if (screen == nullptr)
        return nullptr;
    session->root = screen->root;
    session->bitsPerPixel = bitsPerPixelAt(setup, screen->root_depth);
    session->density = ScreenDensity({screen->width_in_pixels, screen->height_in_pixels, screen->width_in_millimeters,
                                      screen->height_in_millimeters});

    // Both extensions are asked about at once. xcb's own query for RandR goes
    // first, so its answer is in by the time the counted one is, and taking it
    // does not wait.
    xcb_prefetch_extension_data(raw, &xcb_randr_id);
    x.countRequest();
    const auto xwayland =
        x.reply(xcb_query_extension_reply, x.sent(xcb_query_extension(raw, sizeof kXwayland - 1, kXwayland)));
    if (x.broken()) {
        failure = x.failure();
        return nullptr;
    }
    session->xwaylandExtension = xwayland && xwayland->present;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(raw, &xcb_randr_id);
    failure = ServiceFailure::NoModeSetting;
    if (randr == nullptr || !randr->present)
        return nullptr;
    session->randrFirstEvent = randr->first_event;

    // The version, the events and the screen's first batch go out together,
    // in that order, which is the order the server takes them in: the screen
    // is asked for as a client of RandR 1.3, and any change after it is told.
    const auto versionCookie = x.sent(xcb_randr_query_version(raw, kRandrMajor, kRandrMinor));
    x.sent(xcb_randr_select_input(raw, session->root,
                                  XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                      XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE));
    const ScreenRequests firstBatch = RequestRandrScreen(x, session->root, true);
    const auto version = x.reply(xcb_randr_query_version_reply, versionCookie);
    if (x.broken()) {
        failure = x.failure();
        return nullptr;
    }
    if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 2))
        return nullptr;
    session->withCurrentResources = version->major_version > 1 || version->minor_version >= 3;
    session->screen = ReceiveRandrScreen(x, session->root, session->withCurrentResources, firstBatch);
    if (x.broken()) {
        failure = x.failure();
        return nullptr;
    }
    failure = ServiceFailure::None;
    return std::unique_ptr<RandrDisplay>(new RandrDisplay(std::move(session)));
}

RandrDisplay::RandrDisplay(std::unique_ptr<Session> session)
    : session_(std::move(session))
{
}

RandrDisplay::~RandrDisplay() = default;

BOOL RandrDisplay::enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode)
{
    if (!session_->ready())
        return 0;
    const RandrScreen& screen = *session_->screen;
    const RandrOutput* output = deviceName != nullptr ? screen.outputNamed(deviceName) : screen.defaultOutput();
    if (output == nullptr)
        return 0;
    const RandrMode* mode = nullptr;
    if (modeNum == ENUM_CURRENT_SETTINGS)
        mode = screen.modeInForce(*output);
    else if (modeNum < output->modes.size())
        mode = screen.mode(output->modes[modeNum]);
    if (mode == nullptr)
        return 0;
    DescribeMode(*mode, *output, session_->bitsPerPixel, devMode);
    return 1;
}

std::vector<DisplayDevice> RandrDisplay::displays()
{
    if (!session_->ready())
        return {};
    const RandrScreen& screen = *session_->screen;
    const RandrOutput* defaultOutput = screen.defaultOutput();
    std::vector<DisplayDevice> displays;
    for (const RandrOutput& output : screen.outputs)
        displays.push_back({.name = output.name, .connected = output.connected, .isDefault = &output == defaultOutput});
    return displays;
}

LONG RandrDisplay::change(const DEVMODEA& devMode, DWORD flags)
{
    Session& session = *session_;
    if (session.x.broken())
        return DISP_CHANGE_FAILED;

    // The checks are made on the kept screen, which the server's events keep
    // up to date at no cost.
    std::optional<ModeSetPlan> plan;
    autostart::StoredMode stored;
    LONG checked = session.check(devMode, plan, stored);
    if (checked != DISP_CHANGE_SUCCESSFUL || (flags & CDS_TEST) != 0)
        return checked;

    // Nor may a signal stop the process halfway through the set: it is acted
    // on once the grab has been let go.
    const process::HeldOffSignals held;
    // The entry is written and flushed while the server is grabbed and sets
    // the mode; only its rename waits for the set.
    std::optional<autostart::PendingModeStore> entry;
    std::jthread writer;
    const auto writeEntry = [&entry, &writer, &stored, flags] {
        if ((flags & CDS_UPDATEREGISTRY) == 0)
            return;
        try {
            writer = std::jthread([&entry, &stored] { entry.emplace(stored); });
        } catch (const std::system_error&) {
            entry.emplace(stored);
        }
    };
    writeEntry();
    std::optional<ServerGrab> grab(std::in_place, session.x);
    // Under the grab nothing changes between the checks and the set; only
    // when something changed before it is the screen read and checked again,
    // and an entry for another mode written again.
    if (!session.stillAsKept(plan->crtcAfter.crtc)) {
        session.screen.reset();
        if (writer.joinable())
            writer.join();
        const autostart::StoredMode written = stored;
        checked = session.check(devMode, plan, stored);
        if (checked != DISP_CHANGE_SUCCESSFUL)
            return checked;
        if (stored != written) {
            entry.reset();
            writeEntry();
        }
    }

    session.density.noteOwnSizes({plan->screenBefore, plan->screenDuring, plan->screenAfter});
    const bool set = CarryOutModeSet(session.x, session.root, *session.screen, *plan);
    if (writer.joinable())
        writer.join();
    // The entry is named before the grab is let go, so that of two sets the
    // one that reached the display last also names its entry last. One for a
    // set that failed is removed.
    const bool storeFailed = set && entry && !entry->commit();
    entry.reset();
    grab.reset();
    // What was kept no longer holds; the next call reads the screen as the set left it.
    session.screen.reset();
    if (!set)
        return DISP_CHANGE_FAILED;
    return storeFailed ? DISP_CHANGE_NOTUPDATED : DISP_CHANGE_SUCCESSFUL;
}

ServiceFailure RandrDisplay::failure() const
{
    return session_->x.failure();
}

XcbTraffic RandrDisplay::traffic() const
{
    return session_->x.traffic();
}

} // namespace display::x11
