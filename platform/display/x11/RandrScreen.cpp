/*
 * Answers questions about a screen already read, by linear search over its vectors and without
 * asking the server. The pointers handed out point into those vectors, so they hold only while the
 * RandrScreen lives and the vectors are left unchanged. Null means that no entry matches.
 */
#include "platform/display/x11/RandrScreen.h"

#include <algorithm>

namespace display::x11 {

namespace {

template <class Item>
const Item* findById(const std::vector<Item>& items, std::uint32_t id)
{
    const auto found = std::find_if(items.begin(), items.end(), [id](const Item& item) { return item.id == id; });
    return found != items.end() ? &*found : nullptr;
}

} // namespace

bool RandrOutput::offers(xcb_randr_mode_t mode) const
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

const RandrMode* RandrScreen::mode(xcb_randr_mode_t id) const
{
    return findById(modes, id);
}

const RandrOutput* RandrScreen::output(xcb_randr_output_t id) const
{
    return findById(outputs, id);
}

const RandrOutput* RandrScreen::outputNamed(std::string_view name) const
{
    const auto found =
        std::find_if(outputs.begin(), outputs.end(), [name](const RandrOutput& output) { return output.name == name; });
    return found != outputs.end() ? &*found : nullptr;
}

const RandrCrtc* RandrScreen::crtc(xcb_randr_crtc_t id) const
{
    // Id 0 stands for no CRTC, as in an output that is off, so it is turned away before the
    // search.
    return id != 0 ? findById(crtcs, id) : nullptr;
}

const RandrOutput* RandrScreen::defaultOutput() const
{
    const RandrOutput* chosen = output(primary);
    const bool primaryConnected = chosen != nullptr && chosen->connected;
    if (primaryConnected && chosen->crtc != 0)
        return chosen;
    // A primary output switched off beside a lit one is not where the user
    // looks: a set there would light it and leave the lit one as it was.
    const auto found = std::find_if(outputs.begin(), outputs.end(),
                                    [](const RandrOutput& output) { return output.connected && output.crtc != 0; });
    // Among several lit outputs the first in the server's order wins.
    if (found != outputs.end())
        return &*found;
    return primaryConnected ? chosen : nullptr;
}

const RandrMode* RandrScreen::modeInForce(const RandrOutput& output) const
{
    const RandrCrtc* driver = crtc(output.crtc);
    // Null comes back for an output without a CRTC, for a CRTC whose mode is 0, and for a mode id
    // that the screen's list lacks.
    return driver != nullptr && driver->mode != 0 ? mode(driver->mode) : nullptr;
}

} // namespace display::x11
