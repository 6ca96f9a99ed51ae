/*
 * Finds a mode by its label, then tests it and, if asked, commits it. One record goes through all
 * the calls: what the last query wrote is what the test and the commit receive, so the service's
 * own fields still name that exact mode and display.
 */
#include "modes/ModeChange.h"

#include "modes/ModeLabel.h"

ModeChangeResult ChangeToLabelledMode(const std::function<AnsiString()>& wantedLabel, ModeChangeAction action,
                                      const char* deviceName)
{
    // Cleared once: a field that the matching query does not write keeps what
    // an earlier query left there.
    DEVMODEA record{};
    DWORD modeNumber = 0;
    for (;;) {
        // A zero answer ends the list, but an unknown or unreadable display gives it too, so these
        // also end as NoSuchMode.
        if (!EnumDisplaySettingsA(deviceName, modeNumber++, &record))
            return {ModeChangeResult::Outcome::NoSuchMode};
        const AnsiString label = FormatModeLabel(record);
        const AnsiString wanted = wantedLabel();
        if (LabelsEqual(label, wanted))
            break;
    }

    // Replaces the marks the query left. The service's id fields are outside dmFields and stay as
    // they were.
    record.dmFields = kModeChangeFields;
    const LONG testResult = ChangeDisplaySettingsA(&record, CDS_TEST);
    if (testResult != DISP_CHANGE_SUCCESSFUL)
        return {ModeChangeResult::Outcome::Refused, testResult};
    if (action == ModeChangeAction::TestOnly)
        return {ModeChangeResult::Outcome::Tested};
    // Committed says that the call was made; whether it succeeded is in code alone.
    return {ModeChangeResult::Outcome::Committed, ChangeDisplaySettingsA(&record, CDS_UPDATEREGISTRY)};
}
