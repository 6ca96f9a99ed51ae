#pragma once
// A backend built as a module of its own, loaded when it is tried, so that a
// process pays for the backend's libraries only where it may run.

namespace display {

// The address of entry in the backend module named file, loaded from the
// program's own module folder (beside the executable as the install lays it
// out, and as the build folder does); null when it cannot be loaded. A module
// once loaded stays for the life of the process: its libraries cannot be
// unloaded safely.
void* BackendModuleEntry(const char* file, const char* entry);

} // namespace display
