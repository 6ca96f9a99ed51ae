#pragma once
// What GNOME's display configuration service (org.gnome.Mutter.DisplayConfig)
// tells of the monitors in GetCurrentState, and what ApplyMonitorsConfig is
// handed, as plain values: the mapping between them and the service's records
// is worked out on these alone, without a bus.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace display::gnome {

struct MutterMode {
    std::string id; // the service's own name of the mode, such as "1024x768@59.940"
    std::int32_t width = 0;
    std::int32_t height = 0;
    double refreshHz = 0;
    double preferredScale = 1;
    std::vector<double> supportedScales;
    bool current = false;
    bool interlaced = false;
};

// A monitor as the service names it. The service also tells its vendor,
// product and serial number; the connector alone is enough to tell monitors
// apart within one state, and nothing else is read.
struct MonitorIdentity {
    std::string connector;
};

struct MutterMonitor {
    MonitorIdentity identity;
    std::vector<MutterMode> modes; // in the service's order
};

// Transforms as the service numbers them: 0 normal, 1-3 turned by 90, 180 and
// 270 degrees, 4-7 the same, flipped.
struct MutterLogicalMonitor {
    std::int32_t x = 0;
    std::int32_t y = 0;
    double scale = 1;
    std::uint32_t transform = 0;
    bool primary = false;
    std::vector<MonitorIdentity> monitors;
};

// Sizes of logical monitors count logical pixels (a mode's size divided by the
// scale) or the mode's own pixels.
enum class LayoutMode : std::uint32_t { Logical = 1, Physical = 2 };

struct MutterState {
    std::uint32_t serial = 0;
    std::vector<MutterMonitor> monitors;
    std::vector<MutterLogicalMonitor> logicalMonitors;
    LayoutMode layoutMode = LayoutMode::Physical;
    bool supportsChangingLayoutMode = false;
};

// What ApplyMonitorsConfig is handed: every logical monitor that is to be lit,
// and for each of its monitors the mode to show.
struct MonitorModeChoice {
    std::string connector;
    std::string modeId;
};

struct LogicalMonitorConfig {
    std::int32_t x = 0;
    std::int32_t y = 0;
    double scale = 1;
    std::uint32_t transform = 0;
    bool primary = false;
    std::vector<MonitorModeChoice> monitors;
};

struct MonitorsConfig {
    std::vector<LogicalMonitorConfig> logicalMonitors;
    // Sent only where the service lets a client choose it.
    std::optional<LayoutMode> layoutMode;
};

// ApplyMonitorsConfig's method argument.
enum class ApplyMethod : std::uint32_t { Verify = 0, Temporary = 1, Persistent = 2 };

} // namespace display::gnome
