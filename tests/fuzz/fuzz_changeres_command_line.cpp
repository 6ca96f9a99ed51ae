// Any command line given to changeres over the in-memory display: it ends
// with one of its documented statuses, says nothing on stderr when it is done
// and one line otherwise, and that line holds no byte a terminal could act on
// and is well-formed UTF-8 whatever the arguments held.
#include "Utf8.h"
#include "cli/Changeres.h"
#include "platform/display/memory/MemoryDisplay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using display::memory::MemoryDisplay;

namespace {

// Stops the run, telling which property failed.
void check(bool holds, int line = __builtin_LINE())
{
    if (holds)
        return;
    std::fprintf(stderr, "%s:%d: the property does not hold\n", __FILE__, line);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The arguments, split at each NUL.
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[i]);
    }
    if (size == 0)
        arguments.clear();

    MemoryDisplay memory({{640, 480, 32, 60, std::nullopt, 59940},
                          {1024, 768, 32, 60, std::nullopt, 60000},
                          {1024, 768, 32, 60, std::nullopt, 59940},
                          {800, 600, 16, 75, std::nullopt, 75000}},
                         MemoryDisplay::Mode{1024, 768, 32, 60, std::nullopt, 60000});
    display::ScopedDisplayBackend guard(memory);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunChangeres(arguments, out, err);

    check(status >= ChangeresDone && status <= ChangeresNoAnswer);
    const std::string line = err.str();
    if (status == ChangeresDone) {
        check(line.empty());
        return 0;
    }
    check(line.starts_with("changeres: ") && line.find('\n') == line.size() - 1);
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        check(static_cast<unsigned char>(line[i]) >= 0x20 && line[i] != 0x7F);
    check(fuzz::IsWellFormedUtf8(line));
    // No C1 control as UTF-8 either.
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        check(!(static_cast<unsigned char>(line[i]) == 0xC2 && static_cast<unsigned char>(line[i + 1]) <= 0x9F));
    return 0;
}
