/*
 * Plays a display from memory: a list of modes and perhaps a mode in force, with a log of the
 * calls made. A query fills the record from the mode it picks; a change looks the record up in the
 * list and, unless it is a test, makes it the mode in force that later queries report. A code held
 * in testFailure_ or commitFailure_ replaces the answer of a test or a commit, and afterQuery_
 * runs at the end of each query.
 */
#include "platform/display/MemoryDisplay.h"

#include <algorithm>
#include <cstring>

MemoryDisplay::MemoryDisplay(std::vector<Mode> modes, std::optional<Mode> inForce)
    : modes_(std::move(modes))
    , inForce_(std::move(inForce))
{
}

BOOL MemoryDisplay::enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode)
{
    // The record is logged as it came in, before write() alters it. The device name is logged too,
    // but plays no part in picking the mode.
    Call call{Call::Kind::Enumerate, std::nullopt, modeNum, 0, devMode, std::nullopt, 0};
    if (deviceName != nullptr)
        call.deviceName = deviceName;

    const Mode* mode = nullptr;
    if (modeNum == ENUM_CURRENT_SETTINGS)
        mode = inForce_ ? &*inForce_ : nullptr;
    else if (modeNum < modes_.size())
        mode = &modes_[modeNum];
    if (mode != nullptr) {
        write(*mode, devMode);
        // One more than the mode number, since an id of 0 means unknown: mode 0 gets id 1. A query
        // for the mode in force leaves the field as the caller had it.
        if (modeNum != ENUM_CURRENT_SETTINGS)
            devMode.serviceModeId = modeNum + 1;
    }
    call.result = mode != nullptr;
    call.recordOut = devMode;
    // Logged before the hook runs, so calls that the hook makes come later in the log.
    calls_.push_back(call);
    if (afterQuery_)
        afterQuery_(modeNum);
    return call.result;
}

LONG MemoryDisplay::change(DEVMODEA* devMode, DWORD flags)
{
    Call call{Call::Kind::Change, std::nullopt, 0, flags, std::nullopt, std::nullopt, 0};
    if (devMode != nullptr)
        call.recordIn = *devMode;

    const bool testOnly = (flags & CDS_TEST) != 0;
    // CDS_TEST with CDS_UPDATEREGISTRY counts as a test: it takes testFailure_ and leaves the mode
    // in force alone.
    const std::optional<LONG>& failure = testOnly ? testFailure_ : commitFailure_;
    // The order decides which answer wins: a preset failure goes before BADMODE, but bad flags or
    // a null record go before the preset failure.
    if ((flags & ~(CDS_TEST | CDS_UPDATEREGISTRY)) != 0)
        call.result = DISP_CHANGE_BADFLAGS;
    else if (devMode == nullptr)
        call.result = DISP_CHANGE_BADPARAM;
    else if (failure)
        call.result = *failure;
    else if (!offers(*devMode))
        call.result = DISP_CHANGE_BADMODE;
    else {
        call.result = DISP_CHANGE_SUCCESSFUL;
        if (!testOnly)
            inForce_ = Mode{devMode->dmPelsWidth, devMode->dmPelsHeight, devMode->dmBitsPerPel,
                            devMode->dmDisplayFrequency, devMode->dmDisplayFlags};
    }
    calls_.push_back(call);
    return call.result;
}

std::vector<MemoryDisplay::Call> MemoryDisplay::changeCalls() const
{
    // Keeps the order of the calls, and includes tests and refused changes.
    std::vector<Call> changes;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(changes),
                 [](const Call& call) { return call.kind == Call::Kind::Change; });
    return changes;
}

DEVMODEA MemoryDisplay::recordOf(const Mode& mode)
{
    DEVMODEA devMode{};
    write(mode, devMode);
    return devMode;
}

void MemoryDisplay::write(const Mode& mode, DEVMODEA& devMode)
{
    // strncpy fills the rest of the field with zeros, so nothing of a longer earlier name remains.
    std::strncpy(devMode.dmDeviceName, "MEMORY", sizeof devMode.dmDeviceName);
    devMode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    devMode.dmPelsWidth = mode.width;
    devMode.dmPelsHeight = mode.height;
    devMode.dmBitsPerPel = mode.bitsPerPel;
    devMode.dmDisplayFrequency = mode.frequency;
    if (mode.displayFlags) {
        devMode.dmDisplayFlags = *mode.displayFlags;
        devMode.dmFields |= DM_DISPLAYFLAGS;
    }
}

bool MemoryDisplay::offers(const DEVMODEA& devMode) const
{
    // Compares all four fields whether or not dmFields marks them, and leaves the display flags
    // out.
    return std::any_of(modes_.begin(), modes_.end(), [&](const Mode& mode) {
        return mode.width == devMode.dmPelsWidth && mode.height == devMode.dmPelsHeight &&
               mode.bitsPerPel == devMode.dmBitsPerPel && mode.frequency == devMode.dmDisplayFrequency;
    });
}
