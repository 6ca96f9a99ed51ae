#pragma once

#include "platform/display/DisplaySettings.h"
#include "platform/text/AnsiString.h"

// The one line of text that stands for a display mode, and by which a picked
// line is matched back to a mode: "1024x768, 32 Bits, 60 Hz". Each number is
// its field's 32 bits taken as a signed integer.
AnsiString FormatModeLabel(const DEVMODEA& record);

// Labels are equal when they hold the same bytes: no case folding, no trimming.
inline bool LabelsEqual(const AnsiString& a, const AnsiString& b)
{
    return a == b;
}
