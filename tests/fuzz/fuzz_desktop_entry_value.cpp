// Any text written as an entry's values and read back by the Desktop Entry
// rules, by a reader written apart from the writer: an Exec argument comes
// back whole, a command line argument for argument, a string value byte for
// byte; what is written holds no byte that could end the line; and only text
// that does not fit is turned away.
#include "Utf8.h"
#include "platform/display/autostart/DesktopEntryValue.h"
#include "tests/support/DesktopEntryDecoding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace display::autostart;

namespace {

// Stops the run, telling which property failed.
void check(bool holds, int line = __builtin_LINE())
{
    if (holds)
        return;
    std::fprintf(stderr, "%s:%d: the property does not hold\n", __FILE__, line);
    std::abort();
}

bool fits(std::string_view text)
{
    if (!fuzz::IsWellFormedUtf8(text))
        return false;
    // No C0 control, DEL, or C1 control (U+0080 to U+009F, written C2 80 to C2 9F).
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F || (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F))
            return false;
    }
    return true;
}

bool endsNoLine(std::string_view value)
{
    return value.find('\n') == std::string_view::npos && value.find('\r') == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;

    check(FitsInDesktopEntry(text) == fits(text));

    const std::optional<std::vector<std::string>> quoted =
        entry_decoding::DecodeExecValue(QuoteExecArgument(text), problem);
    check(quoted && *quoted == std::vector<std::string>{text});

    const std::optional<std::string> value = StringValue(text);
    check(value.has_value() == fits(text));
    if (value) {
        check(endsNoLine(*value) && !value->starts_with(' ') && !value->starts_with('\t'));
        check(entry_decoding::DecodeStringValue(*value, problem) == text);
    }

    // The bytes split at each NUL into a command line.
    std::vector<std::string> argv(1);
    for (const char c : text) {
        if (c == '\0')
            argv.emplace_back();
        else
            argv.back() += c;
    }
    bool allFit = !argv.front().empty(); // a program with no name is no command line
    for (const std::string& argument : argv)
        allFit = allFit && fits(argument);
    const std::optional<std::string> exec = ExecValue(argv);
    check(exec.has_value() == allFit);
    if (exec) {
        check(endsNoLine(*exec));
        check(entry_decoding::DecodeExecValue(*exec, problem) == argv);
    }
    return 0;
}
