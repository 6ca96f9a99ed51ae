// The tests' own view of the operating system's display-settings service,
// straight from user32 and without any of our code: every listed mode, then
// the mode in force and the one stored in the user's settings, one a line, as
//
//     mode 0<TAB>1024x768, 32 Bits, 60 Hz<TAB>flags 0x0 fields 0x5c0000
//     current<TAB>...
//     registry<TAB>...       (or "registry<TAB>none")
#include <windows.h>

#include <cstdio>

namespace {

void printMode(const char* what, const DEVMODEA& mode)
{
    std::printf("%s\t%ldx%ld, %ld Bits, %ld Hz\tflags 0x%lx fields 0x%lx\n", what,
                static_cast<long>(static_cast<LONG>(mode.dmPelsWidth)),
                static_cast<long>(static_cast<LONG>(mode.dmPelsHeight)),
                static_cast<long>(static_cast<LONG>(mode.dmBitsPerPel)),
                static_cast<long>(static_cast<LONG>(mode.dmDisplayFrequency)),
                static_cast<unsigned long>(mode.dmDisplayFlags), static_cast<unsigned long>(mode.dmFields));
}

bool query(DWORD modeNum, DEVMODEA& mode)
{
    ZeroMemory(&mode, sizeof mode);
    mode.dmSize = sizeof mode;
    return EnumDisplaySettingsA(nullptr, modeNum, &mode) != 0;
}

} // namespace

int main()
{
    DEVMODEA mode;
    char what[32];
    for (DWORD modeNum = 0; query(modeNum, mode); ++modeNum) {
        std::snprintf(what, sizeof what, "mode %lu", static_cast<unsigned long>(modeNum));
        printMode(what, mode);
    }
    if (!query(ENUM_CURRENT_SETTINGS, mode))
        return 1;
    printMode("current", mode);
    if (query(ENUM_REGISTRY_SETTINGS, mode))
        printMode("registry", mode);
    else
        std::printf("registry\tnone\n");
    return 0;
}
