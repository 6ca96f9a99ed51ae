#pragma once
// The test display as xrandr and xdpyinfo, tools we did not write, report it:
// the judges that the service's answers and changes are checked against.

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace oracle {

struct Mode {
    unsigned id = 0;
    std::string name;
    unsigned width = 0;
    unsigned height = 0;
    unsigned htotal = 0;
    unsigned vtotal = 0;
    double clockMHz = 0;
    double refreshHz = 0;
    bool current = false;
};

struct Output {
    std::string name;
    unsigned id = 0;
    bool primary = false;
    std::vector<Mode> modes; // in the order xrandr lists them
    const Mode* current() const
    {
        for (const Mode& mode : modes)
            if (mode.current)
                return &mode;
        return nullptr;
    }
};

struct Screen {
    unsigned width = 0;
    unsigned height = 0;
};

// Runs a shell command line; its standard output, and whether it exited with 0.
inline std::pair<std::string, bool> Run(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {out, false};
    std::array<char, 4096> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        out += buffer.data();
    return {out, pclose(pipe) == 0};
}

// Runs xrandr with arguments; true when it succeeded.
inline bool Xrandr(const std::string& arguments)
{
    return Run("xrandr " + arguments + " >/dev/null 2>&1").second;
}

// The lines of a text.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The output as `xrandr --verbose` describes it; empty when it is not listed.
inline std::optional<Output> OutputNamed(const std::string& name)
{
    std::optional<Output> found;
    bool inside = false;
    for (const std::string& line : Lines(Run("xrandr --verbose 2>/dev/null").first)) {
        char word[64] = {};
        char state[16] = {};
        unsigned id = 0;
        unsigned a = 0;
        unsigned b = 0;
        double number = 0;
        if (!line.empty() && line[0] != ' ' && line[0] != '\t') {
            const bool isOutput = std::sscanf(line.c_str(), "%63s %15s", word, state) == 2 &&
                                  (std::strcmp(state, "connected") == 0 || std::strcmp(state, "disconnected") == 0);
            inside = isOutput && name == word;
            if (inside)
                found = Output{name, 0, line.find(" primary") != std::string::npos, {}};
        } else if (!inside) {
            continue;
        } else if (const std::size_t at = line.find("Identifier:"); at != std::string::npos) {
            std::sscanf(line.c_str() + at, "Identifier: 0x%x", &found->id);
        } else if (line.rfind("  ", 0) == 0 && line[2] != ' ' &&
                   std::sscanf(line.c_str(), " %63s (0x%x) %lfMHz", word, &id, &number) == 3) {
            Mode mode;
            mode.name = word;
            mode.id = id;
            mode.clockMHz = number;
            mode.current = line.find("*current") != std::string::npos;
            found->modes.push_back(mode);
        } else if (!found->modes.empty()) {
            // The timing lines that follow a mode's line belong to that mode.
            Mode& last = found->modes.back();
            if (std::sscanf(line.c_str(), " h: width %u start %*u end %*u total %u", &a, &b) == 2) {
                last.width = a;
                last.htotal = b;
            } else if (std::sscanf(line.c_str(), " v: height %u start %*u end %*u total %u clock %lfHz", &a, &b,
                                   &number) == 3) {
                last.height = a;
                last.vtotal = b;
                last.refreshHz = number;
            }
        }
    }
    return found;
}

// The mode in force on the output; empty when it is off or not listed.
inline std::optional<Mode> CurrentMode(const std::string& output = "DUMMY0")
{
    const std::optional<Output> described = OutputNamed(output);
    if (!described || described->current() == nullptr)
        return std::nullopt;
    return *described->current();
}

// The screen's size in pixels, from xrandr's first line.
inline Screen ScreenSize()
{
    const std::string text = Run("xrandr --current 2>/dev/null").first;
    Screen screen;
    if (const std::size_t at = text.find("current "); at != std::string::npos)
        std::sscanf(text.c_str() + at, "current %u x %u", &screen.width, &screen.height);
    return screen;
}

struct Resolution {
    unsigned across = 0; // dots per inch
    unsigned down = 0;
};

// The screen's resolution as xdpyinfo gives it.
inline Resolution DotsPerInch()
{
    const std::string text = Run("xdpyinfo 2>/dev/null").first;
    Resolution resolution;
    if (const std::size_t at = text.find("resolution:"); at != std::string::npos)
        std::sscanf(text.c_str() + at, "resolution: %ux%u", &resolution.across, &resolution.down);
    return resolution;
}

// The bits per pixel of the pixmap format at the root window's depth, from xdpyinfo.
inline unsigned RootBitsPerPixel()
{
    const std::string text = Run("xdpyinfo 2>/dev/null").first;
    unsigned depth = 0;
    const std::size_t at = text.find("depth of root window:");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "depth of root window: %u", &depth) != 1)
        return 0;
    const std::string format = "depth " + std::to_string(depth) + ", bits_per_pixel ";
    const std::size_t formatAt = text.find(format);
    return formatAt == std::string::npos ? 0 : static_cast<unsigned>(std::stoul(text.substr(formatAt + format.size())));
}

} // namespace oracle
