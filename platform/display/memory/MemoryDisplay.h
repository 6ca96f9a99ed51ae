#pragma once

#include "platform/display/DisplayBackend.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace display::memory {

// A display that lives in memory, for tests: a list of modes, a mode in force,
// switches that make calls fail, and a log of every call.
class MemoryDisplay final : public DisplayBackend {
public:
    struct Mode {
        Mode(DWORD w, DWORD h, DWORD bits, DWORD wholeHertz, std::optional<DWORD> flags = std::nullopt,
             std::optional<DWORD> exactMilliHz = std::nullopt)
            : width(w)
            , height(h)
            , bitsPerPel(bits)
            , hertz(wholeHertz)
            , milliHz(exactMilliHz.value_or(wholeHertz * 1000))
            , displayFlags(flags)
        {
        }
        DWORD width;
        DWORD height;
        DWORD bitsPerPel;
        DWORD hertz;   // what a query writes as dmDisplayFrequency
        DWORD milliHz; // the exact rate, kept in the record's service fields
        // dmDisplayFlags as a query writes it; when empty, a query leaves that
        // field of the record as it was.
        std::optional<DWORD> displayFlags;
    };

    struct Call {
        enum class Kind { Enumerate, Change };
        Kind kind;
        std::optional<std::string> deviceName; // Enumerate; empty for a null name
        DWORD modeNum = 0;                     // Enumerate
        DWORD flags = 0;                       // Change
        std::optional<DEVMODEA> recordIn;      // the record as passed
        std::optional<DEVMODEA> recordOut;     // Enumerate: the record as the call left it
        LONG result = 0;                       // what the call returned
    };

    explicit MemoryDisplay(std::vector<Mode> modes = {}, std::optional<Mode> inForce = std::nullopt);

    const char* name() const override { return "in-memory"; }
    BOOL enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode) override;
    LONG change(const DEVMODEA& devMode, DWORD flags) override;
    std::vector<DisplayDevice> displays() override;
    std::chrono::seconds revertsUnlessKeptWithin() const override { return revertsIn_; }

    // The displays it lists; empty: the default display alone, as any
    // backend lists it. With a list, a query for a device name that none of
    // them has fails; every display offers the same modes.
    void setDisplays(std::optional<std::vector<DisplayDevice>> displays) { displays_ = std::move(displays); }

    // Replaces the offered modes, as a display does when it is reconfigured.
    void setModes(std::vector<Mode> modes) { modes_ = std::move(modes); }
    // The mode in force; empty makes its query fail without writing anything.
    void setModeInForce(std::optional<Mode> mode) { inForce_ = std::move(mode); }
    const std::optional<Mode>& modeInForce() const { return inForce_; }
    // A test (CDS_TEST) or a commit (any other call) returns this code instead
    // of doing its work; empty restores normal behaviour.
    void failTestWith(std::optional<LONG> code) { testFailure_ = code; }
    void failCommitWith(std::optional<LONG> code) { commitFailure_ = code; }
    // A change set and stored from now on is one that the desktop puts back
    // unless its user keeps it within that time, as a desktop that asks does;
    // zero: it holds. (The display keeps the new mode: no user answers here.)
    void askToKeepWithin(std::chrono::seconds time) { askToKeepWithin_ = time; }

    // Runs after each listing query, as another program acting between two
    // calls would.
    void afterEachQuery(std::function<void(DWORD modeNum)> action) { afterQuery_ = std::move(action); }

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> changeCalls() const;
    void clearCalls() { calls_.clear(); }

    // A record as the display's query for mode would fill a zeroed record.
    static DEVMODEA recordOf(const Mode& mode);

private:
    static void write(const Mode& mode, DEVMODEA& devMode);
    // The offered mode that the record names: by the mode number a query
    // kept in it, else the first with its four values. Null when there is
    // none, or when the record's values disagree with the mode it names.
    const Mode* modeNamedBy(const DEVMODEA& devMode) const;
    // The number of the first offered mode that is mode, exact rate included.
    std::optional<DWORD> offeredNumberOf(const Mode& mode) const;
    // The service's id of mode number modeNum; 0 for none.
    static DWORD idOf(std::optional<DWORD> modeNum);
    // Whether a query may name that device: any name without a list of displays.
    bool knows(const char* deviceName) const;

    std::vector<Mode> modes_;
    std::optional<std::vector<DisplayDevice>> displays_;
    std::optional<Mode> inForce_;
    std::optional<LONG> testFailure_;
    std::optional<LONG> commitFailure_;
    std::chrono::seconds askToKeepWithin_{};
    std::chrono::seconds revertsIn_{};
    std::vector<Call> calls_;
    std::function<void(DWORD modeNum)> afterQuery_;
};

} // namespace display::memory
