#pragma once

#include "platform/display/DisplayBackend.h"

#include <functional>
#include <memory>

namespace display::kde {

// The display modes of KWin, Plasma's Wayland compositor, read and set through
// its output device and output management protocols. The default display is
// the output KWin names primary, else the first enabled one. A set applies a
// configuration that names that output's mode alone, so every other output,
// and this one's place, scale and transform, stay as they are. Plasma keeps
// an output configuration itself, so a stored mode writes no autostart entry.
class KwinDisplay final : public DisplayBackend {
public:
    // Run after a change applied with CDS_UPDATEREGISTRY.
    using AfterStoredChange = std::function<void()>;
    // Null when there is no Wayland compositor in WAYLAND_DISPLAY, it does not
    // offer KWin's output management, or it does not answer in time; then why,
    // if given, is TimedOut or ServerGone for one that did not answer, else
    // NoServer.
    static std::unique_ptr<KwinDisplay> connect(AfterStoredChange afterStoredChange = {},
                                                ServiceFailure* why = nullptr);
    ~KwinDisplay() override;

    const char* name() const override { return "KWin"; }
    BOOL enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode) override;
    // CDS_TEST checks, without changing anything, that the output is there and
    // enabled and lists the mode: the protocols have no test that applies
    // nothing.
    LONG change(const DEVMODEA& devMode, DWORD flags) override;
    ServiceFailure failure() const override;
    // The outputs, in the compositor's order; a disabled output is not connected.
    std::vector<DisplayDevice> displays() override;

    struct Session;

private:
    explicit KwinDisplay(std::unique_ptr<Session> session);
    std::unique_ptr<Session> session_;
};

} // namespace display::kde
