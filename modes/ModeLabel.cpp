/*
 * Builds the label by which a mode is both shown and found, so changing a blank or comma here
 * changes what a typed label must match.
 */
#include "modes/ModeLabel.h"

namespace {

AnsiString asSigned(DWORD field)
{
    // A field of 0xFFFFFFFF gives "-1", not "4294967295".
    return IntToStr(static_cast<int>(static_cast<LONG>(field)));
}

} // namespace

AnsiString FormatModeLabel(const DEVMODEA& record)
{
    return asSigned(record.dmPelsWidth) + "x" + asSigned(record.dmPelsHeight) + ", " + asSigned(record.dmBitsPerPel) +
           " Bits, " + asSigned(record.dmDisplayFrequency) + " Hz";
}
