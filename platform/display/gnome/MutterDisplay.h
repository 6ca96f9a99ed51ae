#pragma once

#include "platform/display/DisplayBackend.h"

#include <functional>
#include <memory>

namespace display::gnome {

// The display modes of a GNOME desktop, Wayland or X11, read and set through
// the desktop's own display configuration service on the session bus, which
// also stores a committed mode for the next login itself. The default display
// is the monitor of the primary logical monitor, the one display it lists. A
// listing reads the state once, at mode 0 or at the mode in force, where every
// caller starts; a change is built on that state and reads it again only when
// the service finds it stale.
class MutterDisplay final : public DisplayBackend {
public:
    // Runs after GNOME has set and stored a mode (CDS_UPDATEREGISTRY).
    using AfterStoredChange = std::function<void()>;

    // Null when there is no session bus, or the service is not on it; then
    // why, if given, is NoServer, or TimedOut when the bus is there but does
    // not answer in time, which ends the choice of a backend there.
    static std::unique_ptr<MutterDisplay> connect(AfterStoredChange afterStoredChange = {},
                                                  ServiceFailure* why = nullptr);
    ~MutterDisplay() override;

    const char* name() const override { return "GNOME"; }
    BOOL enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode) override;
    LONG change(const DEVMODEA& devMode, DWORD flags) override;
    std::vector<DisplayDevice> displays() override;
    // Why the last call that reached for the service got no answer, or
    // BadAnswer when it found the state unreadable or unfit for a change.
    ServiceFailure failure() const override;
    // Under GNOME Shell, which asks whether to keep a stored change.
    std::chrono::seconds revertsUnlessKeptWithin() const override;

    struct Session;

private:
    explicit MutterDisplay(std::unique_ptr<Session> session);
    std::unique_ptr<Session> session_;
};

} // namespace display::gnome
