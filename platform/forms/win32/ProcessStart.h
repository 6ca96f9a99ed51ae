#pragma once
// What the operating system tells a starting process, as WinMain receives
// it. Behind a header of its own because the file that calls WinMain cannot
// include <windows.h>: the compiler gives every function named WinMain C
// linkage, so <windows.h>'s declaration and the program's (platform/forms/WinMain.h)
// would be two declarations of one function with different parameters.

#include <string>

namespace forms::win32 {

// The module handle of the program's executable.
void* ProcessInstance();

// The command line after the program's name and the blanks that follow it.
std::string CommandLineArguments();

// How the program's first window is to be shown: what the starting process
// asked for, else SW_SHOWDEFAULT.
int StartupShowCommand();

} // namespace forms::win32
