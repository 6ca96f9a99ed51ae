#include "platform/display/x11/RandrScreenDensity.h"

#include <algorithm>

namespace display::x11 {

namespace {

// Millimetres for pixels at the reference's millimetres per pixel, rounded,
// and never zero, which the server refuses.
std::uint32_t millimetres(std::uint32_t pixels, std::uint32_t referenceMm, std::uint32_t referencePixels)
{
    if (referenceMm == 0 || referencePixels == 0) {
        // Nothing to keep: take the customary 96 pixels per inch.
        referenceMm = 254;
        referencePixels = 960;
    }
    const std::uint64_t rounded =
        (2 * std::uint64_t{pixels} * referenceMm + referencePixels) / (2 * std::uint64_t{referencePixels});
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(rounded, 1));
}

} // namespace

void ScreenDensity::noteReport(const ScreenSize& size)
{
    reported_ = size;
    if (std::find(ownSizes_.begin(), ownSizes_.end(), size) == ownSizes_.end())
        reference_ = size;
}

ScreenSize ScreenDensity::sized(std::uint16_t width, std::uint16_t height) const
{
    return {width, height, millimetres(width, reference_.mmWidth, reference_.width),
            millimetres(height, reference_.mmHeight, reference_.height)};
}

} // namespace display::x11
