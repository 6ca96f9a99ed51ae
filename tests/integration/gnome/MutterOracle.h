#pragma once
// The test session as tools we did not write report it: gdbus calling the
// display configuration service, wayland-info asking the compositor, and the
// monitors.xml that GNOME stores. Their text is read here with nothing of the
// backend's own.

#include "../DisplayOracle.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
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
    std::vector<Mode> modes;  // in the order the service lists them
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
    std::string connector;  // the first of its monitors
};

struct State {
    std::string text;  // gdbus's whole answer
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

// GetCurrentState as gdbus prints it; empty when the call fails.
inline std::optional<State> CurrentState()
{
    const auto [text, ok] = oracle::Run(kCall + "GetCurrentState 2>/dev/null");
    if (!ok)
        return std::nullopt;
    State state;
    state.text = text;
    // The monitors come first, each as (('CONNECTOR', vendor, product, serial), [modes], {properties});
    // the logical monitors follow.
    const std::size_t logicalStart = text.find("], [(");
    const std::string monitorsText = text.substr(0, logicalStart);
    const std::regex monitorStart(R"(\(\('([^']+)',)");
    const std::regex mode(R"(\('([^']+)', (\d+), (\d+), ([0-9.]+), [0-9.]+, \[[^\]]*\], (?:@a\{sv\} )?\{([^}]*)\}\))");
    std::vector<std::pair<std::size_t, std::string>> starts;
    for (auto it = std::sregex_iterator(monitorsText.begin(), monitorsText.end(), monitorStart);
         it != std::sregex_iterator(); ++it)
        starts.emplace_back(it->position(), (*it)[1]);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1].first : monitorsText.size();
        const std::string chunk = monitorsText.substr(starts[i].first, end - starts[i].first);
        Monitor monitor{starts[i].second, {}};
        for (auto it = std::sregex_iterator(chunk.begin(), chunk.end(), mode); it != std::sregex_iterator(); ++it)
            monitor.modes.push_back({(*it)[1], static_cast<unsigned>(std::stoul((*it)[2])),
                                     static_cast<unsigned>(std::stoul((*it)[3])), std::stod((*it)[4]),
                                     (*it)[5].str().find("'is-current': <true>") != std::string::npos});
        state.monitors.push_back(monitor);
    }
    if (logicalStart != std::string::npos) {
        const std::string logicalText = text.substr(logicalStart);
        const std::regex logical(R"(\((-?\d+), (-?\d+), ([0-9.]+), (?:uint32 )?(\d+), (true|false), \[\('([^']+)')");
        for (auto it = std::sregex_iterator(logicalText.begin(), logicalText.end(), logical);
             it != std::sregex_iterator(); ++it)
            state.logicalMonitors.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stod((*it)[3]),
                                             static_cast<unsigned>(std::stoul((*it)[4])), (*it)[5] == "true", (*it)[6]});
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

// The mode monitors.xml stores for connector, as "WIDTHxHEIGHT@RATE"; empty
// when there is no file or the connector is not in it.
inline std::optional<std::string> StoredMode(const std::string& connector)
{
    std::ifstream file(MonitorsXmlPath());
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    const std::regex stored("<connector>" + connector +
                            R"(</connector>[\s\S]*?<mode>\s*<width>(\d+)</width>\s*<height>(\d+)</height>\s*<rate>([0-9.]+)</rate>)");
    std::smatch match;
    const std::string all = text.str();
    if (!std::regex_search(all, match, stored))
        return std::nullopt;
    return match[1].str() + "x" + match[2].str() + "@" + match[3].str();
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
