// Any GetCurrentState reply, read as the GNOME backend reads it, and a set of
// each of its first modes planned on it: every mode listed fits its record
// (the label's signed numbers are the record's fields), every record finds
// its own mode again, and every plan names the monitors of the state and
// builds the service's arguments, with no overflow on the way.
#include "platform/display/gnome/MutterModeRecord.h"
#include "platform/display/gnome/MutterModeSetPlan.h"
#include "platform/display/gnome/MutterStateVariant.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

using namespace display::gnome;

constexpr std::size_t kMonitorsTried = 4;
constexpr std::size_t kModesTried = 8;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void tryMode(const MutterState& state, ModeRef ref)
{
    DEVMODEA record{};
    DescribeMode(state, ref, record);
    constexpr DWORD kLargestSigned = std::numeric_limits<std::int32_t>::max();
    check(record.dmPelsWidth <= kLargestSigned && record.dmPelsHeight <= kLargestSigned &&
          record.dmDisplayFrequency <= kLargestSigned);
    const std::optional<ModeRef> named = ModeNamedBy(record, state);
    check(named == ref);

    PlanFailure why = PlanFailure::NotShown;
    const std::optional<MonitorsConfig> config = PlanModeSet(state, ref, &why);
    if (!config)
        return;
    std::size_t monitors = 0;
    for (const LogicalMonitorConfig& logical : config->logicalMonitors)
        for (const MonitorModeChoice& choice : logical.monitors) {
            check(MonitorNamed(state, choice.connector.c_str()).has_value());
            ++monitors;
        }
    check(config->logicalMonitors.size() == state.logicalMonitors.size());
    check(monitors > 0);
    GVariant* arguments = g_variant_ref_sink(ApplyArguments(state.serial, ApplyMethod::Verify, *config));
    check(g_variant_is_of_type(arguments, G_VARIANT_TYPE("(uua(iiduba(ssa{sv}))a{sv})")));
    g_variant_unref(arguments);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GBytes* bytes = g_bytes_new(data, size);
    GVariant* reply = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE(kCurrentStateType), bytes, FALSE));
    g_bytes_unref(bytes);
    std::optional<MutterState> state = ReadMutterState(reply);
    g_variant_unref(reply);
    if (!state)
        return 0;
    DropModesTheRecordCannotHold(*state);
    for (const MutterMonitor& monitor : state->monitors)
        for (const MutterMode& mode : monitor.modes)
            check(RecordHolds(mode));
    for (std::size_t monitor = 0; monitor < state->monitors.size() && monitor < kMonitorsTried; ++monitor)
        for (std::size_t mode = 0; mode < state->monitors[monitor].modes.size() && mode < kModesTried; ++mode)
            tryMode(*state, {monitor, mode});
    return 0;
}
