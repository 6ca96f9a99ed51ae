#pragma once
// What an X server says about one screen's modes, outputs and CRTCs at one
// moment, copied out of its replies so that it can be kept between calls.

#include "platform/display/x11/RandrRefresh.h"

#include <xcb/randr.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display::x11 {

struct RandrMode {
    xcb_randr_mode_t id = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool interlaced = false;
    ModeRefresh refresh;
};

struct RandrOutput {
    xcb_randr_output_t id = 0;
    std::string name;
    bool connected = false;
    xcb_randr_crtc_t crtc = 0;           // 0 when the output is off
    std::vector<xcb_randr_mode_t> modes; // in the output's own order
    std::vector<xcb_randr_crtc_t> crtcs; // the CRTCs that can drive it

    bool offers(xcb_randr_mode_t mode) const;
};

// True when rotation turns a quarter either way, so that the CRTC lies on the
// screen with its mode's width and height swapped.
inline bool IsQuarterTurn(std::uint16_t rotation)
{
    return (rotation & (XCB_RANDR_ROTATION_ROTATE_90 | XCB_RANDR_ROTATION_ROTATE_270)) != 0;
}

struct RandrCrtc {
    xcb_randr_crtc_t id = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t width = 0; // as it lies on the screen, rotation included
    std::uint16_t height = 0;
    xcb_randr_mode_t mode = 0; // 0 when the CRTC is off
    std::uint16_t rotation = XCB_RANDR_ROTATION_ROTATE_0;
    std::vector<xcb_randr_output_t> outputs;
    std::vector<xcb_randr_output_t> possibleOutputs;

    bool isFree() const { return mode == 0 && outputs.empty(); }
};

// A screen's size in pixels and in millimetres.
struct ScreenSize {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t mmWidth = 0;
    std::uint32_t mmHeight = 0;

    bool operator==(const ScreenSize&) const = default;
};

struct RandrScreen {
    // The sequence number of the first request this was read with. An event
    // that the server sent before answering it is already reflected here.
    unsigned readAtSequence = 0;
    xcb_timestamp_t timestamp = 0;       // of the last mode set
    xcb_timestamp_t configTimestamp = 0; // of the last change in the hardware
    std::vector<RandrMode> modes;
    std::vector<RandrOutput> outputs;
    std::vector<RandrCrtc> crtcs;
    xcb_randr_output_t primary = 0;
    std::uint16_t width = 0; // the root window's size in pixels
    std::uint16_t height = 0;
    std::uint16_t minWidth = 0; // the sizes the screen may take
    std::uint16_t minHeight = 0;
    std::uint16_t maxWidth = 0;
    std::uint16_t maxHeight = 0;

    const RandrMode* mode(xcb_randr_mode_t id) const;
    const RandrOutput* output(xcb_randr_output_t id) const;
    const RandrOutput* outputNamed(std::string_view name) const;
    const RandrCrtc* crtc(xcb_randr_crtc_t id) const;
    // The primary output when it is connected and drives a CRTC, else the
    // first connected output that drives one, else the primary output when it
    // is connected (switched off, with nothing else lit); null when there is
    // none of those.
    const RandrOutput* defaultOutput() const;
    // The mode of the CRTC that drives output; null when it is off.
    const RandrMode* modeInForce(const RandrOutput& output) const;
};

} // namespace display::x11
