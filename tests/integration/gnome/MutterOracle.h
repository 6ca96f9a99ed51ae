#pragma once
// The test session as tools we did not write report it: gdbus calling the
// display configuration service, wayland-info asking the compositor, and the
// monitors.xml that GNOME stores. Their text is read here with nothing of the
// backend's own.

#include "../DisplayOracle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace mutter_oracle {

struct Mode {
    std::string id;
    unsigned width = 0;
    unsigned height = 0;
    double refreshHz = 0;
    bool current = false;
};

struct Monitor {
    std::string connector;
    std::vector<Mode> modes; // in the order the service lists them
    const Mode* current() const
    {
        for (const Mode& mode : modes)
            if (mode.current)
                return &mode;
        return nullptr;
    }
};

struct LogicalMonitor {
    int x = 0;
    int y = 0;
    double scale = 0;
    unsigned transform = 0;
    bool primary = false;
    std::string connector; // the first of its monitors
};

struct State {
    std::string text; // gdbus's whole answer
    std::vector<Monitor> monitors;
    std::vector<LogicalMonitor> logicalMonitors;

    const Monitor* monitor(const std::string& connector) const
    {
        for (const Monitor& m : monitors)
            if (m.connector == connector)
                return &m;
        return nullptr;
    }
    const LogicalMonitor* logical(const std::string& connector) const
    {
        for (const LogicalMonitor& l : logicalMonitors)
            if (l.connector == connector)
                return &l;
        return nullptr;
    }
    const LogicalMonitor* primary() const
    {
        for (const LogicalMonitor& l : logicalMonitors)
            if (l.primary)
                return &l;
        return nullptr;
    }
};

inline const std::string kCall = "gdbus call --session --timeout 5 --dest org.gnome.Mutter.DisplayConfig "
                                 "--object-path /org/gnome/Mutter/DisplayConfig --method "
                                 "org.gnome.Mutter.DisplayConfig.";

// The text between the brace that opens at or after from and the one that
// closes it (the mode properties that gdbus prints hold no braces of their own).
inline std::string BracedAfter(const std::string& text, std::size_t from)
{
    const std::size_t open = text.find('{', from);
    const std::size_t close = open == std::string::npos ? open : text.find('}', open);
    return close == std::string::npos ? "" : text.substr(open, close - open + 1);
}

// GetCurrentState as gdbus prints it; empty when the call fails.
inline std::optional<State> CurrentState()
{
    const auto [text, ok] = oracle::Run(kCall + "GetCurrentState 2>/dev/null");
    if (!ok)
        return std::nullopt;
    State state;
    state.text = text;
    // The monitors come first, each as (('CONNECTOR', vendor, product, serial),
    // [('ID', width, height, rate, ...), ...], {properties}); the logical
    // monitors follow, each as (x, y, scale, transform, primary, [('CONNECTOR', ...)], {}).
    const std::size_t logicalStart = text.find("], [(");
    std::vector<std::size_t> starts;
    for (std::size_t at = text.find("(('"); at < logicalStart; at = text.find("(('", at + 1))
        starts.push_back(at);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : logicalStart;
        const std::size_t nameEnd = text.find('\'', starts[i] + 3);
        Monitor monitor{text.substr(starts[i] + 3, nameEnd - starts[i] - 3), {}};
        for (std::size_t at = text.find("('", nameEnd); at < end; at = text.find("('", at + 1)) {
            const std::size_t idEnd = text.find('\'', at + 2);
            Mode mode;
            if (std::sscanf(text.c_str() + idEnd, "', %u, %u, %lf,", &mode.width, &mode.height, &mode.refreshHz) != 3)
                continue;
            mode.id = text.substr(at + 2, idEnd - at - 2);
            mode.current = BracedAfter(text, text.find(']', idEnd)).find("'is-current': <true>") != std::string::npos;
            monitor.modes.push_back(mode);
        }
        state.monitors.push_back(monitor);
    }
    for (std::size_t at = text.find('(', logicalStart); at != std::string::npos; at = text.find('(', at + 1)) {
        LogicalMonitor logical;
        int used = 0;
        if (std::sscanf(text.c_str() + at, "(%d, %d, %lf, %n", &logical.x, &logical.y, &logical.scale, &used) != 3)
            continue;
        const char* rest = text.c_str() + at + used;
        if (std::strncmp(rest, "uint32 ", 7) == 0)
            rest += 7;
        char primary[8] = {};
        char connector[64] = {};
        if (std::sscanf(rest, "%u, %7[a-z], [('%63[^']'", &logical.transform, primary, connector) != 3)
            continue;
        logical.primary = std::strcmp(primary, "true") == 0;
        logical.connector = connector;
        state.logicalMonitors.push_back(logical);
    }
    return state;
}

struct WaylandOutput {
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    double refreshHz = 0;
};

// Each wl_output and its current mode, as wayland-info prints them.
inline std::vector<WaylandOutput> WaylandOutputs()
{
    std::vector<WaylandOutput> outputs;
    bool inOutput = false;
    WaylandOutput pending;
    for (const std::string& line : oracle::Lines(oracle::Run("wayland-info 2>/dev/null").first)) {
        if (line.rfind("interface: ", 0) == 0) {
            inOutput = line.find("'wl_output'") != std::string::npos;
            continue;
        }
        if (!inOutput)
            continue;
        int x = 0;
        int y = 0;
        unsigned w = 0;
        unsigned h = 0;
        double hz = 0;
        if (std::sscanf(line.c_str(), " x: %d, y: %d,", &x, &y) == 2) {
            outputs.push_back({x, y, 0, 0, 0});
        } else if (std::sscanf(line.c_str(), " width: %u px, height: %u px, refresh: %lf Hz", &w, &h, &hz) == 3) {
            pending = {0, 0, w, h, hz};
        } else if (line.find("flags:") != std::string::npos && line.find("current") != std::string::npos &&
                   !outputs.empty()) {
            outputs.back().width = pending.width;
            outputs.back().height = pending.height;
            outputs.back().refreshHz = pending.refreshHz;
        }
    }
    return outputs;
}

inline std::string ConfigHome()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return config != nullptr ? config : "";
}

inline std::string MonitorsXmlPath()
{
    return ConfigHome() + "/monitors.xml";
}

// The number in the element named tag that follows from; -1 without one.
inline long ElementAfter(const std::string& text, std::size_t from, const std::string& tag)
{
    const std::size_t at = from == std::string::npos ? from : text.find("<" + tag + ">", from);
    return at == std::string::npos ? -1 : std::atol(text.c_str() + at + tag.size() + 2);
}

// The mode monitors.xml stores for connector, as "WIDTHxHEIGHT@RATE"; empty
// when there is no file or the connector is not in it.
inline std::optional<std::string> StoredMode(const std::string& connector)
{
    std::ifstream file(MonitorsXmlPath());
    if (!file)
        return std::nullopt;
    std::stringstream read;
    read << file.rdbuf();
    const std::string text = read.str();
    const std::size_t monitor = text.find("<connector>" + connector + "</connector>");
    const std::size_t mode = monitor == std::string::npos ? monitor : text.find("<mode>", monitor);
    const std::size_t rate = mode == std::string::npos ? mode : text.find("<rate>", mode);
    if (rate == std::string::npos)
        return std::nullopt;
    const std::size_t rateEnd = text.find("</rate>", rate);
    return std::to_string(ElementAfter(text, mode, "width")) + "x" +
           std::to_string(ElementAfter(text, mode, "height")) + "@" + text.substr(rate + 6, rateEnd - rate - 6);
}

// The stored mode once it is the one expected, or what is stored after a few
// seconds: GNOME writes the file after it has answered the call.
inline std::optional<std::string> StoredModeOnceWritten(const std::string& connector, const std::string& expected)
{
    std::optional<std::string> stored;
    for (int tries = 0; tries < 50; ++tries) {
        stored = StoredMode(connector);
        if (stored == expected)
            break;
        oracle::Run("sleep 0.1");
    }
    return stored;
}

} // namespace mutter_oracle
