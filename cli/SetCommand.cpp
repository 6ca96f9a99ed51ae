/*
 * Tests or sets the mode that has a given label, then turns the outcome into an exit status.
 * Options and label are checked first, the named display next, and ChangeToLabelledMode does the
 * search, the test and the change. What follows sorts its result in two steps: the outcome says
 * how far the change got, and for a committed change the code says how it ended.
 */
#include "cli/Commands.h"

#include "cli/Changeres.h"
#include "cli/DisplayOptions.h"
#include "cli/Messages.h"
#include "modes/ModeChange.h"
#include "platform/display/DisplayBackend.h"

#include <chrono>
#include <string>

namespace changeres {

int Set(Command& command, const std::vector<std::string>& arguments)
{
    DisplayOptions options;
    std::vector<std::string> rest = arguments;
    if (const std::optional<int> status = TakeDisplayOptions(command, rest, options, {.json = false}))
        return *status;
    bool testOnly = false;
    bool optionsEnded = false;
    std::vector<std::string> labels;
    // After "--" every argument is a label, even "--test" or a second "--". Before it, an argument
    // with a single dash counts as a label too, since only two dashes mark an option.
    for (const std::string& argument : rest) {
        if (!optionsEnded && argument == "--test")
            testOnly = true;
        else if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && argument.starts_with("--"))
            return command.usage("set has no option " + quoted(argument));
        else
            labels.push_back(argument);
    }
    if (labels.empty())
        return command.usage("set needs a mode label, as \"changeres list\" prints it");
    // A label holds blanks, so without quotes the shell splits it: the one in the message would
    // arrive as five arguments.
    if (labels.size() > 1)
        return command.usage("set takes one label; put it in quotes: changeres set \"1024x768, 32 Bits, 60 Hz\"");
    const AnsiString& label = labels.front();
    // Besides giving a clearer message, this makes front() and back() valid further down.
    if (label.empty())
        return command.usage("the mode label is empty");
    if (const std::optional<int> status = command.needDisplay())
        return *status;
    if (const std::optional<int> status = NeedNamedDisplay(command, options))
        return *status;

    // With TestOnly the run should end as Tested. The device name is null when no display was
    // named, which stands for the default display.
    const ModeChangeResult result = ChangeToLabelledMode(
        [&label] { return label; }, testOnly ? ModeChangeAction::TestOnly : ModeChangeAction::TestThenCommit,
        options.deviceName());
    // Committed alone is not success, because the code can still report a mode that was not stored
    // or not set.
    const bool done = result.outcome == ModeChangeResult::Outcome::Tested ||
                      (result.outcome == ModeChangeResult::Outcome::Committed && result.code == DISP_CHANGE_SUCCESSFUL);
    // Asked before the outcome is read, so that a lost server is not reported as an unknown label
    // or a refused mode.
    if (!done) {
        if (const std::optional<int> status = command.needDisplay())
            return *status;
    }
    switch (result.outcome) {
    case ModeChangeResult::Outcome::NoSuchMode: {
        // Tries the first mode of the list: if even that cannot be read, the label was not really
        // looked up, and the status is ChangeresFailed instead of ChangeresNoSuchMode.
        if (DEVMODEA first{}; !EnumDisplaySettingsA(options.deviceName(), 0, &first))
            return command.problem(ChangeresFailed, "cannot read the display's modes; nothing was changed");
        // A blank picked up while copying is hard to see even inside quotes, so the message points
        // it out.
        const bool blanks = label.front() == ' ' || label.back() == ' ';
        return command.problem(ChangeresNoSuchMode, "no mode is labelled " + quoted(label) +
                                                        (blanks ? " (labels have no blanks at either end)" : "") +
                                                        "; \"changeres list\" shows the labels");
    }
    case ModeChangeResult::Outcome::Refused:
        return command.problem(ChangeresRefused, "the display refused the mode " + quoted(label) + " (" +
                                                     codeName(result.code) + "); nothing was changed");
    case ModeChangeResult::Outcome::Tested: return ChangeresDone;
    // The one outcome that leaves the switch; the code below decides among its endings.
    case ModeChangeResult::Outcome::Committed: break;
    }
    if (result.code == DISP_CHANGE_SUCCESSFUL) {
        // Zero means that the change stands without anyone confirming it. Any other value is the
        // time left to keep the mode, and it gets its own status, so that a script does not take
        // the change for final.
        const std::chrono::seconds keepWithin = display::ChangeRevertsUnlessKeptWithin();
        if (keepWithin == std::chrono::seconds::zero())
            return ChangeresDone;
        return command.problem(ChangeresNotYetKept,
                               "the mode " + quoted(label) +
                                   " was set, but the desktop asks whether to keep it: unless it is kept within " +
                                   std::to_string(keepWithin.count()) +
                                   " s, the desktop puts the previous mode back; only a kept mode is stored");
    }
    // The mode is in force here, unlike with the codes that reach the last return, so it has to be
    // told apart before them.
    if (result.code == DISP_CHANGE_NOTUPDATED)
        return command.problem(ChangeresNotStored,
                               "the mode " + quoted(label) + " was set, but could not be stored for the next login");
    return command.problem(ChangeresNotSet,
                           "the mode " + quoted(label) + " could not be set (" + codeName(result.code) + ")");
}

} // namespace changeres
