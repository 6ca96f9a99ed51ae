/*
 * Reads a whole RandrScreen in two batches: first the resources, with the ids of outputs and
 * CRTCs, then the details of each id. RequestRandrScreen sends the first batch, and
 * ReceiveRandrScreen collects it, runs the second and starts over when the configuration changed
 * in between. The second batch depends on the first for its ids and for the configuration
 * timestamp it quotes. A read yields either a complete screen or nothing, since a half-filled one
 * is dropped on failure.
 */
#include "platform/display/x11/RandrScreenReader.h"

#include <algorithm>

namespace display::x11 {

namespace {

template <class T>
std::vector<T> copyOf(const T* items, int count)
{
    // Copying frees the screen from the reply's buffer. A count of zero or less gives an empty
    // vector without touching items.
    return count > 0 ? std::vector<T>(items, items + count) : std::vector<T>{};
}

RandrMode modeOf(const xcb_randr_mode_info_t& info)
{
    const bool interlaced = (info.mode_flags & XCB_RANDR_MODE_FLAG_INTERLACE) != 0;
    const bool doubleScan = (info.mode_flags & XCB_RANDR_MODE_FLAG_DOUBLE_SCAN) != 0;
    // Double scan is kept only through its effect on the refresh. For example, a 74,250,000 Hz
    // clock with totals of 2200 × 1125 gives 30 Hz, and the interlace flag doubles that to 60 Hz,
    // stored as 60000 and 60.
    return {info.id, info.width, info.height, interlaced,
            RefreshOf({info.dot_clock, info.htotal, info.vtotal, interlaced, doubleScan})};
}

// The two replies that describe a screen's resources have the same layout but
// accessors of their own.
struct CurrentResources {
    // These are constants of the type, so takeResources picks the right accessors at compile time
    // through its Kind argument, which has to match the type of the reply.
    static constexpr auto modes = xcb_randr_get_screen_resources_current_modes;
    static constexpr auto modesLength = xcb_randr_get_screen_resources_current_modes_length;
    static constexpr auto outputs = xcb_randr_get_screen_resources_current_outputs;
    static constexpr auto outputsLength = xcb_randr_get_screen_resources_current_outputs_length;
    static constexpr auto crtcs = xcb_randr_get_screen_resources_current_crtcs;
    static constexpr auto crtcsLength = xcb_randr_get_screen_resources_current_crtcs_length;
};

struct ProbedResources {
    static constexpr auto modes = xcb_randr_get_screen_resources_modes;
    static constexpr auto modesLength = xcb_randr_get_screen_resources_modes_length;
    static constexpr auto outputs = xcb_randr_get_screen_resources_outputs;
    static constexpr auto outputsLength = xcb_randr_get_screen_resources_outputs_length;
    static constexpr auto crtcs = xcb_randr_get_screen_resources_crtcs;
    static constexpr auto crtcsLength = xcb_randr_get_screen_resources_crtcs_length;
};

// Takes the modes and the ids of the outputs and CRTCs; their details come in
// the second batch.
template <class Kind, class Reply>
void takeResources(const Reply& reply, RandrScreen& screen)
{
    screen.timestamp = reply.timestamp;
    screen.configTimestamp = reply.config_timestamp;
    const xcb_randr_mode_info_t* modes = Kind::modes(&reply);
    // The lists are cleared first because a second call may follow on the same screen, when
    // current resources without outputs are replaced by probed ones.
    screen.modes.clear();
    for (int i = 0; i < Kind::modesLength(&reply); ++i)
        screen.modes.push_back(modeOf(modes[i]));
    screen.outputs.clear();
    for (xcb_randr_output_t id : copyOf(Kind::outputs(&reply), Kind::outputsLength(&reply)))
        screen.outputs.emplace_back().id = id;
    screen.crtcs.clear();
    for (xcb_randr_crtc_t id : copyOf(Kind::crtcs(&reply), Kind::crtcsLength(&reply)))
        screen.crtcs.emplace_back().id = id;
}

void takeOutput(const xcb_randr_get_output_info_reply_t& reply, RandrOutput& output)
{
    const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(&reply));
    // The name comes with a length and no terminating zero, so it is assigned by count.
    output.name.assign(name, static_cast<std::size_t>(std::max(0, xcb_randr_get_output_info_name_length(&reply))));
    // A connection that the server reports as unknown counts as not connected.
    output.connected = reply.connection == XCB_RANDR_CONNECTION_CONNECTED;
    output.crtc = reply.crtc;
    output.modes = copyOf(xcb_randr_get_output_info_modes(&reply), xcb_randr_get_output_info_modes_length(&reply));
    output.crtcs = copyOf(xcb_randr_get_output_info_crtcs(&reply), xcb_randr_get_output_info_crtcs_length(&reply));
}

void takeCrtc(const xcb_randr_get_crtc_info_reply_t& reply, RandrCrtc& crtc)
{
    crtc.x = reply.x;
    crtc.y = reply.y;
    crtc.width = reply.width;
    crtc.height = reply.height;
    crtc.mode = reply.mode;
    crtc.rotation = reply.rotation;
    crtc.outputs = copyOf(xcb_randr_get_crtc_info_outputs(&reply), xcb_randr_get_crtc_info_outputs_length(&reply));
    crtc.possibleOutputs =
        copyOf(xcb_randr_get_crtc_info_possible(&reply), xcb_randr_get_crtc_info_possible_length(&reply));
}

// Refused ends the read for good, while Raced means that the configuration moved on and a new read
// may succeed.
enum class Outcome { Read, Refused, Raced };

// First batch: the resources, the primary output, the root window's size and
// the screen's size range. Every reply is collected, even after a refusal, so
// that none is left behind in xcb's queue.
Outcome readResources(CountedXcbConnection& x, xcb_window_t root, const ScreenRequests& requests, RandrScreen& screen)
{
    screen.readAtSequence = requests.readAtSequence;
    bool haveResources = false;
    if (requests.current) {
        if (const auto reply = x.reply(xcb_randr_get_screen_resources_current_reply, *requests.current)) {
            takeResources<CurrentResources>(*reply, screen);
            // A reply that lists no outputs is treated like a refusal, so the hardware gets probed
            // below.
            haveResources = !screen.outputs.empty();
        }
    }
    // A missing or refused primary is no failure: primary stays 0, and defaultOutput falls back on
    // the first lit output.
    if (requests.primary) {
        if (const auto reply = x.reply(xcb_randr_get_output_primary_reply, *requests.primary))
            screen.primary = reply->output;
    }
    const auto geometry = x.reply(xcb_get_geometry_reply, requests.geometry);
    const auto range = x.reply(xcb_randr_get_screen_size_range_reply, requests.range);
    // RequestRandrScreen sets probed only when it leaves current empty. haveResources is then
    // still false here, so a probe already sent has its reply collected below.
    std::optional<xcb_randr_get_screen_resources_cookie_t> probed = requests.probed;
    if (!haveResources) {
        // This late probe costs a round trip of its own, as it goes out after the batch was
        // answered.
        if (!probed)
            probed = x.sent(xcb_randr_get_screen_resources(x.get(), root));
        if (const auto reply = x.reply(xcb_randr_get_screen_resources_reply, *probed)) {
            takeResources<ProbedResources>(*reply, screen);
            haveResources = true;
        }
    }
    if (!haveResources || !geometry || !range)
        return Outcome::Refused;
    screen.width = geometry->width;
    screen.height = geometry->height;
    screen.minWidth = range->min_width;
    screen.minHeight = range->min_height;
    screen.maxWidth = range->max_width;
    screen.maxHeight = range->max_height;
    return Outcome::Read;
}

// Second batch: every output and every CRTC, all asked for before any answer
// is awaited.
Outcome readOutputsAndCrtcs(CountedXcbConnection& x, RandrScreen& screen)
{
    xcb_connection_t* c = x.get();
    std::vector<xcb_randr_get_output_info_cookie_t> outputCookies;
    // Requests are queued in the order of the vectors, so cookie i belongs to entry i when the
    // answers are taken. With 3 outputs and 4 CRTCs, seven requests share one round trip.
    for (const RandrOutput& output : screen.outputs)
        outputCookies.push_back(x.sent(xcb_randr_get_output_info(c, output.id, screen.configTimestamp)));
    std::vector<xcb_randr_get_crtc_info_cookie_t> crtcCookies;
    for (const RandrCrtc& crtc : screen.crtcs)
        crtcCookies.push_back(x.sent(xcb_randr_get_crtc_info(c, crtc.id, screen.configTimestamp)));

    Outcome outcome = Outcome::Read;
    // Keeps the worst result so far: Refused replaces Raced, but Raced never replaces Refused. The
    // loops go on after either, so that every reply is collected.
    const auto note = [&outcome](const auto& reply) {
        if (!reply)
            outcome = Outcome::Refused;
        else if (reply->status != XCB_RANDR_SET_CONFIG_SUCCESS && outcome == Outcome::Read)
            outcome = Outcome::Raced;
    };
    for (std::size_t i = 0; i < outputCookies.size(); ++i) {
        const auto reply = x.reply(xcb_randr_get_output_info_reply, outputCookies[i]);
        note(reply);
        // Details from a raced reply are taken as well, which does no harm because the caller then
        // discards the screen.
        if (reply)
            takeOutput(*reply, screen.outputs[i]);
    }
    for (std::size_t i = 0; i < crtcCookies.size(); ++i) {
        const auto reply = x.reply(xcb_randr_get_crtc_info_reply, crtcCookies[i]);
        note(reply);
        if (reply)
            takeCrtc(*reply, screen.crtcs[i]);
    }
    return outcome;
}

} // namespace

ScreenRequests RequestRandrScreen(CountedXcbConnection& x, xcb_window_t root, bool withCurrentResources)
{
    xcb_connection_t* c = x.get();
    ScreenRequests requests;
    if (withCurrentResources) {
        requests.current = x.sent(xcb_randr_get_screen_resources_current(c, root));
        requests.primary = x.sent(xcb_randr_get_output_primary(c, root));
        // The resources request goes first in both branches, so its sequence number comes before
        // those of the rest of the batch.
        requests.readAtSequence = requests.current->sequence;
    } else {
        requests.probed = x.sent(xcb_randr_get_screen_resources(c, root));
        requests.readAtSequence = requests.probed->sequence;
    }
    requests.geometry = x.sent(xcb_get_geometry(c, root));
    requests.range = x.sent(xcb_randr_get_screen_size_range(c, root));
    return requests;
}

std::optional<RandrScreen> ReceiveRandrScreen(CountedXcbConnection& x, xcb_window_t root, bool withCurrentResources,
                                              const ScreenRequests& requests)
{
    // The outputs and CRTCs are asked for as of the resources' configuration;
    // when the hardware changes in between, the server says so and the whole
    // screen is read again.
    constexpr int kAttempts = 3;
    ScreenRequests asked = requests;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // The first attempt uses the caller's requests. Their replies can be collected just once,
        // so each retry sends a fresh batch, which also renews readAtSequence.
        if (attempt > 0)
            asked = RequestRandrScreen(x, root, withCurrentResources);
        // Each attempt fills a new screen, so nothing from a raced one carries over.
        RandrScreen screen;
        if (readResources(x, root, asked, screen) != Outcome::Read)
            return std::nullopt;
        switch (readOutputsAndCrtcs(x, screen)) {
        case Outcome::Read: return screen;
        case Outcome::Refused: return std::nullopt;
        // Leaves the switch, not the loop, so the next attempt follows.
        case Outcome::Raced: break;
        }
    }
    // Reached when all three attempts were raced; the caller sees the same empty result as for a
    // refusal.
    return std::nullopt;
}

std::optional<RandrScreen> ReadRandrScreen(CountedXcbConnection& x, xcb_window_t root, bool withCurrentResources)
{
    return ReceiveRandrScreen(x, root, withCurrentResources, RequestRandrScreen(x, root, withCurrentResources));
}

} // namespace display::x11
