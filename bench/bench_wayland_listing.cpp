// Measures WaylandDisplay's walk over the modes of one output, as changeres
// list and the window make it (the mode in force, then 0, 1, 2, ... to the
// first failure), over a fake output client that holds N modes, so that the
// figures are the shared Wayland code's own and no compositor's. The walk
// should grow with N, not with N squared. Usage: bench_wayland_listing [N...]
// (1000 10000 50000 200000 when none is given). It prints figures and asserts
// nothing.

#include "platform/display/wayland/WaylandDisplay.h"

#include "tests/unit/wayland/FakeOutputClient.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace display;
using namespace display::wayland;

namespace {

WaylandOutputState oneOutputWith(std::size_t count)
{
    WaylandOutputState state;
    WaylandOutput output;
    output.name = "DP-1";
    output.enabled = true;
    for (std::size_t i = 0; i < count; ++i)
        output.modes.push_back({.width = static_cast<std::int32_t>(640 + i % 4000),
                                .height = static_cast<std::int32_t>(480 + i / 4000),
                                .milliHz = 60000,
                                .preferred = i == 0});
    output.currentMode = 0;
    state.outputs.push_back(std::move(output));
    return state;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::strtoul(argv[i], nullptr, 10));
    if (counts.empty())
        counts = {1000, 10000, 50000, 200000};
    std::printf("%10s %12s %14s %10s\n", "modes", "walk ms", "ns per mode", "refreshes");
    for (const std::size_t count : counts) {
        auto client = std::make_unique<wayland_tests::FakeOutputClient>(oneOutputWith(count));
        const wayland_tests::FakeOutputClient& fake = *client;
        WaylandDisplay display(std::move(client), nullptr);
        DEVMODEA record{};
        const auto started = std::chrono::steady_clock::now();
        std::size_t listed = 0;
        display.enumerate(nullptr, ENUM_CURRENT_SETTINGS, record);
        while (display.enumerate(nullptr, static_cast<DWORD>(listed), record) != 0)
            ++listed;
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        std::printf("%10zu %12.1f %14.0f %10d%s\n", count, took.count(),
                    took.count() * 1e6 / static_cast<double>(count), fake.refreshes,
                    listed == count ? "" : "  (not every mode listed)");
    }
    return 0;
}
