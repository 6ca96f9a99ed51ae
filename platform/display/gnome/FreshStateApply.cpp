/*
 * Reads a state and applies on it, at most twice: a stale outcome alone leads to the second round,
 * while an empty read or another outcome ends the call at once with its code.
 */
#include "platform/display/gnome/FreshStateApply.h"

namespace display::gnome {

namespace {

constexpr int kAttempts = 2;

} // namespace

LONG ApplyOnFreshState(const std::function<std::optional<MutterState>()>& read,
                       const std::function<ApplyOutcome(const MutterState&)>& apply)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::optional<MutterState> state = read();
        if (!state)
            return DISP_CHANGE_FAILED;
        switch (apply(*state)) {
        case ApplyOutcome::Applied: return DISP_CHANGE_SUCCESSFUL;
        case ApplyOutcome::Refused: return DISP_CHANGE_BADMODE;
        case ApplyOutcome::Failed: return DISP_CHANGE_FAILED;
        case ApplyOutcome::Stale: break;
        }
    }
    // Both rounds were stale.
    return DISP_CHANGE_FAILED;
}

} // namespace display::gnome
