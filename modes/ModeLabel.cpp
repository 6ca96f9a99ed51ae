#include "modes/ModeLabel.h"

namespace {

AnsiString Signed(DWORD field)
{
    return IntToStr(static_cast<int>(static_cast<LONG>(field)));
}

} // namespace

AnsiString FormatModeLabel(const DEVMODEA& record)
{
    return Signed(record.dmPelsWidth) + "x" + Signed(record.dmPelsHeight) + ", " +
           Signed(record.dmBitsPerPel) + " Bits, " + Signed(record.dmDisplayFrequency) + " Hz";
}
