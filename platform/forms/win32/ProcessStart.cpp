#include "platform/forms/win32/ProcessStart.h"

#include "platform/forms/win32/Win32.h"

namespace forms::win32 {

void* ProcessInstance()
{
    return GetModuleHandleA(nullptr);
}

std::string CommandLineArguments()
{
    // The program's name comes first, in double quotes when it has blanks,
    // as the command line's rules for a program's name have it: no escapes.
    const char* line = GetCommandLineA();
    if (*line == '"') {
        ++line;
        while (*line != '\0' && *line != '"')
            ++line;
        if (*line == '"')
            ++line;
    } else {
        while (*line != '\0' && *line != ' ' && *line != '\t')
            ++line;
    }
    while (*line == ' ' || *line == '\t')
        ++line;
    return line;
}

int StartupShowCommand()
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
}

} // namespace forms::win32
