#pragma once

// The program's entry function, which the forms layer's process entry calls
// once the application object exists. It returns the process's exit code.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);
