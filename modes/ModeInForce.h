#pragma once

#include "platform/display/DisplaySettings.h"

// The mode in force as the list marks it: a listed mode is the mode in force
// when its width, height, colour depth and frequency all equal those of the
// mode in force. When several do, the list marks the last of them.
class ModeInForce {
public:
    explicit ModeInForce(const DEVMODEA& inForce)
        : width_(inForce.dmPelsWidth)
        , height_(inForce.dmPelsHeight)
        , bitsPerPel_(inForce.dmBitsPerPel)
        , frequency_(inForce.dmDisplayFrequency)
    {
    }

    bool matches(const DEVMODEA& listed) const
    {
        return listed.dmPelsWidth == width_ && listed.dmPelsHeight == height_ && listed.dmBitsPerPel == bitsPerPel_ &&
               listed.dmDisplayFrequency == frequency_;
    }

private:
    DWORD width_;
    DWORD height_;
    DWORD bitsPerPel_;
    DWORD frequency_;
};
