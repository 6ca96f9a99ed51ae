/*
 * Finds a stored mode among those an output offers now and sets it for this session. Arguments are
 * parsed and checked first, then the backend is chosen, and only then is the service called. The
 * match is exact in width, height and refresh rate, and nothing is changed when no mode fits.
 * Success prints nothing; the exit status alone tells it.
 */
#include "cli/Commands.h"

#include "cli/Changeres.h"
#include "cli/Messages.h"
#include "modes/ModeChange.h"
#include "platform/display/DisplaySettings.h"
#include "platform/display/PlatformDisplayBackends.h"
#include "platform/display/autostart/RestoreArguments.h"

#include <cstdint>
#include <optional>

namespace changeres {

int Restore(Command& command, const std::vector<std::string>& arguments)
{
    // Kept optional so that an option that was not given differs from one given an empty value;
    // the two get different messages.
    std::optional<std::string> output, size, refresh;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Picks the slot that the option fills, so the checks for a repeated option and for a
        // missing value are written once for the three of them.
        std::optional<std::string>* value = option == "--output"    ? &output
                                            : option == "--mode"    ? &size
                                            : option == "--refresh" ? &refresh
                                                                    : nullptr;
        if (value == nullptr)
            return command.usage("restore takes no argument " + quoted(option));
        if (*value)
            return command.usage("restore takes " + option + " once");
        // Checked before the index moves on, since reading past the last argument would be
        // undefined. The value itself may look like an option: "--output --mode" takes "--mode" as
        // the output's name.
        if (i + 1 == arguments.size())
            return command.usage(option + " needs a value");
        *value = arguments[++i];
    }
    if (!output || !size || !refresh)
        return command.usage("restore needs --output NAME, --mode WIDTHxHEIGHT and --refresh HZ.MMM");
    if (output->empty())
        return command.usage("--output needs an output name, such as DUMMY0 or HDMI-1");
    const std::optional<display::autostart::ModeSize> wanted = display::autostart::ParseModeSize(*size);
    if (!wanted)
        return command.usage("--mode takes WIDTHxHEIGHT, such as 1024x768, not " + quoted(*size));
    // The rate is compared as a whole number of thousandths of a hertz, so 59.940 and 60.000 stay
    // two different modes, where whole hertz could merge them.
    const std::optional<std::uint32_t> milliHz = display::autostart::ParseRefreshMilliHz(*refresh);
    if (!milliHz)
        return command.usage("--refresh takes hertz with three decimals, such as 59.940, not " + quoted(*refresh));
    // The entry was written by a backend that keeps its mode in the autostart
    // store, so the mode is set again through one of those: through another
    // (GNOME's, in a session that has both) it would fight that desktop's own.
    display::ChooseProcessBackendFrom(display::AutostartStoreBackends);
    if (const std::optional<int> status = command.needDisplay())
        return *status;

    // Made from the text as given, so that messages repeat what the autostart entry says.
    const std::string mode = *size + " at " + *refresh + " Hz";
    DEVMODEA record{};
    // Tells an output without a single mode, which may be gone or misnamed, from one that has
    // modes but not this one.
    bool anyMode = false;
    for (DWORD modeNumber = 0;; ++modeNumber) {
        record = {};
        if (!EnumDisplaySettingsA(output->c_str(), modeNumber, &record)) {
            // The end of the list and a failed call both return zero. Without this question, a
            // server that went away would be reported as a mode no longer offered.
            if (const std::optional<int> status = command.needDisplay())
                return *status;
            if (!anyMode)
                return command.problem(ChangeresNoSuchMode,
                                       "there is no output " + quoted(*output) + " with modes; nothing was changed");
            return command.problem(ChangeresNoSuchMode, "the output " + quoted(*output) + " no longer offers " + mode +
                                                            "; nothing was changed");
        }
        anyMode = true;
        // On a match the loop ends with record still holding that mode, and the code below sends
        // this same record. The first match wins.
        if (record.dmPelsWidth == wanted->width && record.dmPelsHeight == wanted->height &&
            record.serviceMilliHz == *milliHz)
            break;
    }
    // Set after the search, because each turn of the loop clears the record and fills it anew.
    record.dmFields = kModeChangeFields;
    // Flags 0: set for this session; the mode is stored already.
    const LONG code = ChangeDisplaySettingsA(&record, 0);
    if (code != DISP_CHANGE_SUCCESSFUL) {
        // A server failure has a status of its own and comes before the code, which by itself
        // would not show that the server was the cause.
        if (const std::optional<int> status = command.needDisplay())
            return *status;
        return command.problem(ChangeresNotSet, "could not set " + mode + " on the output " + quoted(*output) + " (" +
                                                    codeName(code) + ")");
    }
    // Returned without finish(), as nothing was written to the output stream.
    return ChangeresDone;
}

} // namespace changeres
