#include "cli/Changeres.h"

#include "modes/ModeChange.h"
#include "modes/ModeLabel.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/DisplaySettings.h"
#include "platform/display/NoDisplay.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>
#include <string_view>

namespace {

constexpr std::string_view kUsage =
    "Usage: changeres COMMAND [ARGUMENTS]\n"
    "Lists, shows and sets the display modes of the default display.\n"
    "\n"
    "Commands:\n"
    "  list [--plain]      the label of every mode the display offers, one a line, in\n"
    "                      the display's own order; \"* \" marks the mode in force (the\n"
    "                      last line whose size, depth and rate equal it), \"  \" the\n"
    "                      others; --plain prints the labels alone\n"
    "  current             the label of the mode in force\n"
    "  set [--test] LABEL  tests the first mode labelled LABEL, as list prints it, then\n"
    "                      sets it and stores it for the next login; with --test, only\n"
    "                      tests it and changes nothing\n"
    "  restore --output NAME --mode WIDTHxHEIGHT --refresh HZ.MMM\n"
    "                      sets the mode of that size and exact rate on that output\n"
    "                      again, without storing it; the autostart entry runs this\n"
    "  --help, -h          this text\n"
    "  --version           the version\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  the mode in force could not be read, or the output not written\n"
    "  2  the command line is wrong\n"
    "  3  the display server cannot be reached\n"
    "  4  no mode has that label; for restore: the output no longer offers that mode\n"
    "  5  the display refused the mode when it was tested\n"
    "  6  the mode was set, but could not be stored for the next login\n"
    "  7  the mode could not be set\n"
    "With 2, 3, 4 and 5 nothing was changed.\n";

// text in double quotes for a message, with the bytes that would break the
// one-line message written as escapes.
std::string Shown(std::string_view text)
{
    std::string shown = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown + "\"";
}

std::string CodeName(LONG code)
{
    switch (code) {
    case DISP_CHANGE_SUCCESSFUL: return "DISP_CHANGE_SUCCESSFUL";
    case DISP_CHANGE_RESTART: return "DISP_CHANGE_RESTART";
    case DISP_CHANGE_FAILED: return "DISP_CHANGE_FAILED";
    case DISP_CHANGE_BADMODE: return "DISP_CHANGE_BADMODE";
    case DISP_CHANGE_NOTUPDATED: return "DISP_CHANGE_NOTUPDATED";
    case DISP_CHANGE_BADFLAGS: return "DISP_CHANGE_BADFLAGS";
    case DISP_CHANGE_BADPARAM: return "DISP_CHANGE_BADPARAM";
    default: return "code " + std::to_string(code);
    }
}

class Command {
public:
    Command(std::ostream& out, std::ostream& err)
        : out_(out)
        , err_(err)
    {
    }

    int problem(int status, std::string_view message)
    {
        err_ << "changeres: " << message << '\n';
        return status;
    }

    int usage(std::string_view message)
    {
        return problem(ChangeresUsage, std::string(message) + "; see \"changeres --help\"");
    }

    // The process's backend is the display that offers no modes exactly when
    // no display server could be reached.
    std::optional<int> needDisplay()
    {
        if (dynamic_cast<const NoDisplay*>(&CurrentDisplayBackend()) != nullptr)
            return problem(ChangeresNoDisplay, "cannot reach the display server (is DISPLAY set?)");
        return std::nullopt;
    }

    // Done, unless the results could not be written.
    int finish()
    {
        out_.flush();
        if (!out_)
            return problem(ChangeresFailed, "cannot write the output");
        return ChangeresDone;
    }

    std::ostream& out() { return out_; }

private:
    std::ostream& out_;
    std::ostream& err_;
};

bool IsHelp(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

int List(Command& command, const std::vector<std::string>& arguments)
{
    bool plain = false;
    for (const std::string& argument : arguments) {
        if (argument == "--plain")
            plain = true;
        else
            return command.usage("list takes no argument " + Shown(argument));
    }
    if (const std::optional<int> status = command.needDisplay())
        return *status;

    DEVMODEA record{};
    const bool haveCurrent = EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &record) != 0;
    const DEVMODEA current = record;

    std::vector<AnsiString> labels;
    std::optional<std::size_t> marked;
    for (DWORD modeNumber = 0;; ++modeNumber) {
        record = {};
        if (!EnumDisplaySettingsA(nullptr, modeNumber, &record))
            break;
        // The window's rule: the last line that equals the mode in force in
        // all four values is the one selected.
        if (haveCurrent && record.dmPelsWidth == current.dmPelsWidth && record.dmPelsHeight == current.dmPelsHeight &&
            record.dmBitsPerPel == current.dmBitsPerPel && record.dmDisplayFrequency == current.dmDisplayFrequency)
            marked = labels.size();
        labels.push_back(FormatModeLabel(record));
    }
    for (std::size_t line = 0; line < labels.size(); ++line) {
        if (!plain)
            command.out() << (marked == line ? "* " : "  ");
        command.out() << labels[line] << '\n';
    }
    return command.finish();
}

int Current(Command& command, const std::vector<std::string>& arguments)
{
    if (!arguments.empty())
        return command.usage("current takes no argument " + Shown(arguments.front()));
    if (const std::optional<int> status = command.needDisplay())
        return *status;
    DEVMODEA record{};
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &record))
        return command.problem(ChangeresFailed, "cannot read the mode in force");
    command.out() << FormatModeLabel(record) << '\n';
    return command.finish();
}

int Set(Command& command, const std::vector<std::string>& arguments)
{
    bool testOnly = false;
    bool optionsEnded = false;
    std::vector<std::string> labels;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--test")
            testOnly = true;
        else if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && argument.starts_with("--"))
            return command.usage("set has no option " + Shown(argument));
        else
            labels.push_back(argument);
    }
    if (labels.empty())
        return command.usage("set needs a mode label, as \"changeres list\" prints it");
    if (labels.size() > 1)
        return command.usage("set takes one label; put it in quotes: changeres set \"1024x768, 32 Bits, 60 Hz\"");
    const AnsiString& label = labels.front();
    if (label.empty())
        return command.usage("the mode label is empty");
    if (const std::optional<int> status = command.needDisplay())
        return *status;

    const ModeChangeResult result = ChangeToLabelledMode([&label] { return label; },
                                                         testOnly ? ModeChangeAction::TestOnly
                                                                  : ModeChangeAction::TestThenCommit);
    switch (result.outcome) {
    case ModeChangeResult::Outcome::NoSuchMode: {
        const bool blanks = label.front() == ' ' || label.back() == ' ';
        return command.problem(ChangeresNoSuchMode, "no mode is labelled " + Shown(label) +
                                                        (blanks ? " (labels have no blanks at either end)" : "") +
                                                        "; \"changeres list\" shows the labels");
    }
    case ModeChangeResult::Outcome::Refused:
        return command.problem(ChangeresRefused, "the display refused the mode " + Shown(label) + " (" +
                                                     CodeName(result.code) + "); nothing was changed");
    case ModeChangeResult::Outcome::Tested:
        return ChangeresDone;
    case ModeChangeResult::Outcome::Committed:
        break;
    }
    if (result.code == DISP_CHANGE_SUCCESSFUL)
        return ChangeresDone;
    if (result.code == DISP_CHANGE_NOTUPDATED)
        return command.problem(ChangeresNotStored,
                               "the mode " + Shown(label) + " was set, but could not be stored for the next login");
    return command.problem(ChangeresNotSet, "the mode " + Shown(label) + " could not be set (" +
                                                CodeName(result.code) + ")");
}

// Digits only, as a 32-bit value; nothing else is taken, not even a sign.
std::optional<std::uint32_t> ParseNumber(std::string_view text)
{
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

struct Size {
    std::uint32_t width;
    std::uint32_t height;
};

std::optional<Size> ParseSize(std::string_view text)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::uint32_t> width = ParseNumber(text.substr(0, x));
    const std::optional<std::uint32_t> height = ParseNumber(text.substr(x + 1));
    if (!width || !height || *width == 0 || *height == 0)
        return std::nullopt;
    return Size{*width, *height};
}

// Hertz with exactly three decimals, as the stored entry writes it; the
// exact rate in millihertz.
std::optional<std::uint32_t> ParseRefresh(std::string_view text)
{
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || text.size() - point != 4)
        return std::nullopt;
    const std::optional<std::uint32_t> hertz = ParseNumber(text.substr(0, point));
    const std::optional<std::uint32_t> thousandths = ParseNumber(text.substr(point + 1));
    if (!hertz || !thousandths)
        return std::nullopt;
    const std::uint64_t milliHz = std::uint64_t{*hertz} * 1000 + *thousandths;
    if (milliHz > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(milliHz);
}

int Restore(Command& command, const std::vector<std::string>& arguments)
{
    std::optional<std::string> output, size, refresh;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        std::optional<std::string>* value = option == "--output"    ? &output
                                            : option == "--mode"    ? &size
                                            : option == "--refresh" ? &refresh
                                                                    : nullptr;
        if (value == nullptr)
            return command.usage("restore takes no argument " + Shown(option));
        if (*value)
            return command.usage("restore takes " + option + " once");
        if (i + 1 == arguments.size())
            return command.usage(option + " needs a value");
        *value = arguments[++i];
    }
    if (!output || !size || !refresh)
        return command.usage("restore needs --output NAME, --mode WIDTHxHEIGHT and --refresh HZ.MMM");
    if (output->empty())
        return command.usage("--output needs an output name, such as DUMMY0 or HDMI-1");
    const std::optional<Size> wanted = ParseSize(*size);
    if (!wanted)
        return command.usage("--mode takes WIDTHxHEIGHT, such as 1024x768, not " + Shown(*size));
    const std::optional<std::uint32_t> milliHz = ParseRefresh(*refresh);
    if (!milliHz)
        return command.usage("--refresh takes hertz with three decimals, such as 59.940, not " + Shown(*refresh));
    if (const std::optional<int> status = command.needDisplay())
        return *status;

    const std::string mode = *size + " at " + *refresh + " Hz";
    DEVMODEA record{};
    bool anyMode = false;
    for (DWORD modeNumber = 0;; ++modeNumber) {
        record = {};
        if (!EnumDisplaySettingsA(output->c_str(), modeNumber, &record)) {
            if (!anyMode)
                return command.problem(ChangeresNoSuchMode, "there is no output " + Shown(*output) +
                                                                " with modes; nothing was changed");
            return command.problem(ChangeresNoSuchMode, "the output " + Shown(*output) + " no longer offers " +
                                                            mode + "; nothing was changed");
        }
        anyMode = true;
        if (record.dmPelsWidth == wanted->width && record.dmPelsHeight == wanted->height &&
            record.serviceRefreshMilliHz == *milliHz)
            break;
    }
    record.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    // Flags 0: set for this session; the mode is stored already.
    const LONG code = ChangeDisplaySettingsA(&record, 0);
    if (code != DISP_CHANGE_SUCCESSFUL)
        return command.problem(ChangeresNotSet, "could not set " + mode + " on the output " + Shown(*output) + " (" +
                                                    CodeName(code) + ")");
    return ChangeresDone;
}

} // namespace

int RunChangeres(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    Command command(out, err);
    if (arguments.empty())
        return command.usage("no command given");
    const std::string& name = arguments.front();
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());

    // Help is asked for in place of a command or of a command's arguments;
    // anywhere else "--help" is a value, such as the name of an output.
    if (IsHelp(name) || (!rest.empty() && IsHelp(rest.front()))) {
        out << kUsage;
        return command.finish();
    }
    if (name == "--version") {
        if (!rest.empty())
            return command.usage("--version takes no argument " + Shown(rest.front()));
        out << "changeres " << CHANGE_RESOLUTION_VERSION << '\n';
        return command.finish();
    }
    if (name == "list")
        return List(command, rest);
    if (name == "current")
        return Current(command, rest);
    if (name == "set")
        return Set(command, rest);
    if (name == "restore")
        return Restore(command, rest);
    if (name.starts_with("-"))
        return command.usage("unknown option " + Shown(name));
    return command.usage("unknown command " + Shown(name));
}
