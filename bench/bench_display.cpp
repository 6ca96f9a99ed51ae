// Measures the RandR display on the X server at $DISPLAY: a walk over the
// modes as the window makes it (the mode in force, then 0, 1, 2, ... to the
// first failure) on a fresh and on a warm connection, and a mode set and back.
// With --with-commands it also times xrandr and changeres (found beside this
// program) doing the same as whole processes. It prints figures and asserts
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
        std::printf("\n  %-50s %11s %11s\n", "whole processes", "median", "fastest");
        printRow("xrandr --current", measure(50, [] { runQuietly({"xrandr", "--current"}); }), nullptr);
        // xrandr works the screen's new size in millimetres out from the old
        // one and truncates it, so many sets would shrink it until the server
        // refused it; each run of sets starts from 96 dpi.
        runQuietly({"xrandr", "--dpi", "96"});
        // clang-format off
        printRow(("xrandr --output " + output + " --mode 800x600, and back").c_str(), measure(20, [&] {
                     runQuietly({"xrandr", "--output", output, "--mode", modeId(target)});
                     runQuietly({"xrandr", "--output", output, "--mode", modeId(inForce)});
                 }),
                 nullptr);
        // clang-format on
        const std::string self = argv[0];
        const std::string changeres = self.substr(0, self.find_last_of('/') + 1) + "changeres";
        const auto list = [&] { runQuietly({changeres, "list"}); };
        printRow("changeres list", measure(50, list), nullptr);
        const auto setAndBack = [&] {
            runQuietly({changeres, "set", FormatModeLabel(target)});
            runQuietly({changeres, "set", FormatModeLabel(inForce)});
        };
        runQuietly({"xrandr", "--dpi", "96"});
        printRow("changeres set (800x600), and back", measure(20, setAndBack), nullptr);
    }
    return 0;
}
