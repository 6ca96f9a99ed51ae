#pragma once
// The screen's size in millimetres, which the server tells only in its
// reports of a change, and the pixels per millimetre that new sizes keep.

#include "platform/display/x11/RandrScreen.h"

#include <vector>

namespace display::x11 {

class ScreenDensity {
public:
    explicit ScreenDensity(const ScreenSize& initial)
        : reported_(initial)
        , reference_(initial)
    {
    }

    // A size the server reported. One that this connection did not give the
    // screen itself becomes the reference, so that rounding to whole
    // millimetres does not add up over many sets of our own.
    void noteReport(const ScreenSize& size);
    // The sizes this connection is about to give the screen.
    void noteOwnSizes(std::vector<ScreenSize> sizes) { ownSizes_ = std::move(sizes); }

    const ScreenSize& reported() const { return reported_; }
    // width × height pixels, with as many millimetres per pixel as the reference.
    ScreenSize sized(std::uint16_t width, std::uint16_t height) const;

private:
    ScreenSize reported_;
    ScreenSize reference_;
    std::vector<ScreenSize> ownSizes_;
};

} // namespace display::x11
