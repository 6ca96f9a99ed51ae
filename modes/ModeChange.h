#pragma once

#include "platform/display/DisplaySettings.h"
#include "platform/text/AnsiString.h"

#include <functional>

// The fields a change to a listed mode names: its size, colour depth and frequency.
inline constexpr DWORD kModeChangeFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;

// How a change to a labelled mode ended.
struct ModeChangeResult {
    enum class Outcome {
        NoSuchMode, // no mode has the label; nothing was tested
        Refused,    // the test refused the mode; code holds its answer
        Tested,     // the test accepted the mode and nothing more was asked
        Committed,  // the mode was set; code holds the committing call's answer
    };
    Outcome outcome;
    LONG code = DISP_CHANGE_SUCCESSFUL;
};

enum class ModeChangeAction { TestThenCommit, TestOnly };

// Walks the modes of the display named deviceName (null: the default display)
// from number 0 to the first whose label equals wantedLabel(), which is asked
// afresh for every mode, so the match follows the selection as it is at that
// moment. That mode is tested and, when the test succeeds and action is
// TestThenCommit, set and stored; the record the walk found names its display.
ModeChangeResult ChangeToLabelledMode(const std::function<AnsiString()>& wantedLabel,
                                      ModeChangeAction action = ModeChangeAction::TestThenCommit,
                                      const char* deviceName = nullptr);
