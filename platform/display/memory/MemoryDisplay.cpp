/*
 * Plays a display from a list of modes: a query copies a mode into the caller's record, and a
 * change looks up the mode that a record names and puts it in force. The id that a query leaves in
 * serviceModeId ties the record back to its place in the list. Queries and changes are logged with
 * the record as passed and the result, and an injected failure replaces a change's outcome but not
 * its log entry.
 */
#include "platform/display/memory/MemoryDisplay.h"

#include <algorithm>
#include <cstring>

namespace display::memory {

namespace {

// Compares whole hertz only, so two modes of 59940 and 60000 mHz, both given as 60 Hz, look alike
// here; the id tells them apart.
bool sameValues(const MemoryDisplay::Mode& mode, const DEVMODEA& devMode)
{
    return mode.width == devMode.dmPelsWidth && mode.height == devMode.dmPelsHeight &&
           mode.bitsPerPel == devMode.dmBitsPerPel && mode.hertz == devMode.dmDisplayFrequency;
}

} // namespace

MemoryDisplay::MemoryDisplay(std::vector<Mode> modes, std::optional<Mode> inForce)
    : modes_(std::move(modes))
    , inForce_(std::move(inForce))
{
}

std::vector<DisplayDevice> MemoryDisplay::displays()
{
    return displays_ ? *displays_ : DisplayBackend::displays();
}

bool MemoryDisplay::knows(const char* deviceName) const
{
    if (deviceName == nullptr || !displays_)
        return true;
    return std::any_of(displays_->begin(), displays_->end(),
                       [deviceName](const DisplayDevice& display) { return display.name == deviceName; });
}

BOOL MemoryDisplay::enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode)
{
    // The record is copied before anything is written to it, so recordIn keeps what the caller
    // passed.
    Call call{Call::Kind::Enumerate, std::nullopt, modeNum, 0, devMode, std::nullopt, 0};
    if (deviceName != nullptr)
        call.deviceName = deviceName;

    const Mode* mode = nullptr;
    if (knows(deviceName) && modeNum == ENUM_CURRENT_SETTINGS)
        mode = inForce_ ? &*inForce_ : nullptr;
    else if (knows(deviceName) && modeNum < modes_.size())
        mode = &modes_[modeNum];
    if (mode != nullptr) {
        write(*mode, devMode);
        // The mode in force may be missing from the list, for instance after setModes(); its id is
        // then 0, and a change with that record is matched by values.
        devMode.serviceModeId = idOf(modeNum == ENUM_CURRENT_SETTINGS ? offeredNumberOf(*mode) : modeNum);
    }
    call.result = mode != nullptr;
    call.recordOut = devMode;
    calls_.push_back(call);
    // Runs on a failed query too, and after the call is logged: the action may replace the modes,
    // since mode is not read again.
    if (afterQuery_)
        afterQuery_(modeNum);
    return call.result;
}

LONG MemoryDisplay::change(const DEVMODEA& devMode, DWORD flags)
{
    Call call{Call::Kind::Change, std::nullopt, 0, flags, devMode, std::nullopt, 0};
    const bool testOnly = (flags & CDS_TEST) != 0;
    const std::optional<LONG>& failure = testOnly ? testFailure_ : commitFailure_;
    const Mode* mode = modeNamedBy(devMode);
    // A commit, even one that fails, clears the time limit left by an earlier one; a test leaves
    // it alone.
    if (!testOnly)
        revertsIn_ = std::chrono::seconds::zero();
    if (failure)
        call.result = *failure;
    else if (mode == nullptr)
        call.result = DISP_CHANGE_BADMODE;
    else {
        call.result = DISP_CHANGE_SUCCESSFUL;
        if (!testOnly) {
            inForce_ = *mode;
            // The flags come from the record and not from the offered mode, so later queries of
            // the mode in force write them back.
            inForce_->displayFlags = devMode.dmDisplayFlags;
            if ((flags & CDS_UPDATEREGISTRY) != 0)
                revertsIn_ = askToKeepWithin_;
        }
    }
    calls_.push_back(call);
    return call.result;
}

std::vector<MemoryDisplay::Call> MemoryDisplay::changeCalls() const
{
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
    std::strncpy(devMode.dmDeviceName, "MEMORY", sizeof devMode.dmDeviceName);
    devMode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    devMode.dmPelsWidth = mode.width;
    devMode.dmPelsHeight = mode.height;
    devMode.dmBitsPerPel = mode.bitsPerPel;
    devMode.dmDisplayFrequency = mode.hertz;
    devMode.serviceMilliHz = mode.milliHz;
    if (mode.displayFlags) {
        devMode.dmDisplayFlags = *mode.displayFlags;
        devMode.dmFields |= DM_DISPLAYFLAGS;
    }
}

std::optional<DWORD> MemoryDisplay::offeredNumberOf(const Mode& mode) const
{
    const auto found = std::find_if(modes_.begin(), modes_.end(), [&](const Mode& offered) {
        // Display flags are left out, since a change may give the mode in force other flags than
        // its listed mode has.
        return offered.width == mode.width && offered.height == mode.height && offered.bitsPerPel == mode.bitsPerPel &&
               offered.hertz == mode.hertz && offered.milliHz == mode.milliHz;
    });
    if (found == modes_.end())
        return std::nullopt;
    return static_cast<DWORD>(found - modes_.begin());
}

DWORD MemoryDisplay::idOf(std::optional<DWORD> modeNum)
{
    // Ids start at 1, since 0 says that a record names no mode of ours.
    return modeNum ? *modeNum + 1 : 0;
}

const MemoryDisplay::Mode* MemoryDisplay::modeNamedBy(const DEVMODEA& devMode) const
{
    if (devMode.serviceModeId != 0) {
        const DWORD modeNum = devMode.serviceModeId - 1;
        // Id 3 names modes_[2]. The values must agree too, because the list may have been replaced
        // since the query; a stale id is refused, with no search by values.
        if (modeNum >= modes_.size() || !sameValues(modes_[modeNum], devMode))
            return nullptr;
        return &modes_[modeNum];
    }
    const auto named =
        std::find_if(modes_.begin(), modes_.end(), [&](const Mode& mode) { return sameValues(mode, devMode); });
    return named != modes_.end() ? &*named : nullptr;
}

} // namespace display::memory
