#pragma once
// The configuration that setting one monitor's mode hands the service: the
// whole current configuration with that monitor's mode replaced. Working it out
// sends nothing, so a test and a set apply the very same configuration.

#include "platform/display/gnome/MutterModeRecord.h"
#include "platform/display/gnome/MutterState.h"

#include <optional>

namespace display::gnome {

// Every lit logical monitor keeps its place, scale, transform and primary flag,
// and every monitor its mode, but the one that is set. Its logical monitor
// keeps its scale if the new mode supports it, else takes the new mode's
// preferred scale. Logical monitors must touch and must not overlap, so those
// that lie wholly to the right of or below the changed one move by as much as
// it grows or shrinks.
enum class PlanFailure {
    NotShown,       // the monitor is not lit, or a lit monitor shows no mode
    PlacesDoNotFit, // a logical monitor would be placed beyond the service's 32 bits
};
// Empty on a failure, which why then tells.
std::optional<MonitorsConfig> PlanModeSet(const MutterState& state, ModeRef mode, PlanFailure* why = nullptr);

} // namespace display::gnome
