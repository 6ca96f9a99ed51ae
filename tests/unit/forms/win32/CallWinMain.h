#pragma once

// Calls the program's WinMain as the process entry does, with an empty
// command line, and returns what it returns. Behind a function of its own:
// the file that calls WinMain cannot include <windows.h>, whose WinMain has
// the operating system's parameters (platform/forms/win32/ProcessStart.h).
int CallWinMain();
