// Measures the RandR display on the X server at $DISPLAY: a walk over the
// modes as the window makes it (the mode in force, then 0, 1, 2, ... to the
// first failure) on a fresh and on a warm connection, and a mode set and back.
// With --with-commands it also times xrandr and changeres (found beside this
// program) doing the same as whole processes, interleaved run by run, so that
// a slow spell of the machine weighs on both: the ratio is the median of the
// per-round ratios. It prints figures and asserts
// nothing; tools/bench-display says on which CPUs it ran.

#include "modes/ModeLabel.h"
#include "platform/display/x11/RandrDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace display::x11;

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Rounds of each comparison of whole processes.
constexpr int kCommandRounds = 60;

struct Timing {
    double medianUs = 0;
    double minUs = 0;
};

Timing measure(int runs, const std::function<void()>& run)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.front()};
}

struct Comparison {
    Timing first, second;
    double medianRatio = 0; // second / first
};

// Runs both in turns, the one that goes first swapped every round; between,
// untimed, before each round.
Comparison compare(
    int rounds, const std::function<void()>& first, const std::function<void()>& second,
    const std::function<void()>& between = [] {})
{
    std::vector<double> a, b, ratios;
    const auto timed = [](const std::function<void()>& run) {
        const auto start = Clock::now();
        run();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    for (int round = 0; round < rounds; ++round) {
        double x = 0, y = 0;
        between();
        if (round % 2 == 0) {
            x = timed(first);
            y = timed(second);
        } else {
            y = timed(second);
            x = timed(first);
        }
        a.push_back(x);
        b.push_back(y);
        ratios.push_back(y / x);
    }
    const auto summary = [](std::vector<double> samples) {
        std::sort(samples.begin(), samples.end());
        return Timing{samples[samples.size() / 2], samples.front()};
    };
    std::sort(ratios.begin(), ratios.end());
    return {summary(a), summary(b), ratios[ratios.size() / 2]};
}

XcbTraffic since(const XcbTraffic& before, const XcbTraffic& after)
{
    return {after.requests - before.requests, after.roundTrips - before.roundTrips};
}

// The window's walk; the number of modes it found.
DWORD walk(RandrDisplay& display)
{
    DEVMODEA record{};
    display.enumerate(nullptr, ENUM_CURRENT_SETTINGS, record);
    DWORD modeNum = 0;
    while (display.enumerate(nullptr, modeNum, record))
        ++modeNum;
    return modeNum;
}

std::string format(double us)
{
    char text[32];
    if (us >= 1000)
        std::snprintf(text, sizeof text, "%.2f ms", us / 1000);
    else
        std::snprintf(text, sizeof text, "%.1f us", us);
    return text;
}

void printRow(const char* what, const Timing& timing, const XcbTraffic* traffic)
{
    std::printf("  %-50s %11s %11s", what, format(timing.medianUs).c_str(), format(timing.minUs).c_str());
    if (traffic != nullptr)
        std::printf(" %9u %12u", traffic->requests, traffic->roundTrips);
    std::printf("\n");
}

// Runs a program with its output discarded; false when it could not be run or failed.
bool runQuietly(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The listed record of the first mode of that size, marked as the window marks it.
bool findMode(RandrDisplay& display, DWORD width, DWORD height, DEVMODEA& found)
{
    DEVMODEA record{};
    for (DWORD modeNum = 0; display.enumerate(nullptr, modeNum, record); ++modeNum)
        if (record.dmPelsWidth == width && record.dmPelsHeight == height) {
            found = record;
            found.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const bool withCommands = argc > 1 && std::strcmp(argv[1], "--with-commands") == 0;
    std::unique_ptr<RandrDisplay> display = RandrDisplay::connect();
    if (display == nullptr) {
        std::fprintf(stderr, "bench_display: no X server with RandR 1.2 at $DISPLAY\n");
        return 1;
    }
    const DWORD modes = walk(*display);
    DEVMODEA inForce{};
    display->enumerate(nullptr, ENUM_CURRENT_SETTINGS, inForce);
    inForce.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    std::printf("RandR display %s: %u modes, %ux%u at %u Hz in force\n\n", inForce.dmDeviceName, modes,
                inForce.dmPelsWidth, inForce.dmPelsHeight, inForce.dmDisplayFrequency);
    std::printf("  %-50s %11s %11s %9s %12s\n", "in process", "median", "fastest", "requests", "round trips");

    XcbTraffic freshCost;
    const Timing fresh = measure(200, [&] {
        const std::unique_ptr<RandrDisplay> own = RandrDisplay::connect();
        walk(*own);
        freshCost = own->traffic();
    });
    printRow("walk, fresh connection (connect included)", fresh, &freshCost);

    XcbTraffic warmCost;
    const Timing warm = measure(2000, [&] {
        const XcbTraffic before = display->traffic();
        walk(*display);
        warmCost = since(before, display->traffic());
    });
    printRow("walk, warm connection", warm, &warmCost);

    DEVMODEA target{};
    if (!findMode(*display, 800, 600, target)) {
        std::fprintf(stderr, "bench_display: the display offers no 800x600 mode\n");
        return 1;
    }
    XcbTraffic setCost;
    bool allSet = true;
    const Timing setAndBack = measure(50, [&] {
        const XcbTraffic before = display->traffic();
        allSet = display->change(target, 0) == DISP_CHANGE_SUCCESSFUL && allSet;
        allSet = display->change(inForce, 0) == DISP_CHANGE_SUCCESSFUL && allSet;
        setCost = since(before, display->traffic());
    });
    printRow(allSet ? "set 800x600 and back" : "set 800x600 and back (SOME FAILED)", setAndBack, &setCost);

    if (withCommands) {
        const auto modeId = [](const DEVMODEA& record) {
            char id[16];
            std::snprintf(id, sizeof id, "0x%x", record.serviceModeId);
            return std::string(id);
        };
        const std::string output = inForce.dmDeviceName;
        const std::string self = argv[0];
        const std::string changeres = self.substr(0, self.find_last_of('/') + 1) + "changeres";
        const auto row = [](const char* what, const Comparison& c) {
            printRow(what, c.first, nullptr);
            printRow("", c.second, nullptr);
            std::printf("  %-50s %11.2f\n", "  ratio, median of the rounds'", c.medianRatio);
        };
        std::printf("\n  %-50s %11s %11s\n", "whole processes, interleaved", "median", "fastest");
        row("xrandr --current / changeres list", compare(
                                                     kCommandRounds,
                                                     [] {
                                                         runQuietly({"xrandr", "--current"});
                                                     },
                                                     [&] {
                                                         runQuietly({changeres, "list"});
                                                     }));
        const std::string xrandrSet = "xrandr --output " + output + " --mode 800x600, and back";
        row((xrandrSet + " / changeres set, and back").c_str(),
            compare(
                kCommandRounds,
                [&] {
                    runQuietly({"xrandr", "--output", output, "--mode", modeId(target)});
                    runQuietly({"xrandr", "--output", output, "--mode", modeId(inForce)});
                },
                [&] {
                    runQuietly({changeres, "set", FormatModeLabel(target)});
                    runQuietly({changeres, "set", FormatModeLabel(inForce)});
                },
                // xrandr works the screen's new size in millimetres out from
                // the old one and truncates it, so many sets would shrink it
                // until the server refused it; each round starts from 96 dpi.
                [] {
                    runQuietly({"xrandr", "--dpi", "96"});
                }));
        // The mode in force set again: the entry holds it already.
        row(("xrandr --output " + output + " --mode " + modeId(inForce) + " / changeres set, the mode in force")
                .c_str(),
            compare(
                kCommandRounds,
                [&] {
                    runQuietly({"xrandr", "--output", output, "--mode", modeId(inForce)});
                },
                [&] {
                    runQuietly({changeres, "set", FormatModeLabel(inForce)});
                },
                [] {
                    runQuietly({"xrandr", "--dpi", "96"});
                }));
    }
    return 0;
}
