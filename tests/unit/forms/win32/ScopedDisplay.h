#pragma once
// Displays for the tests' windows, behind a header free of the display
// service's record: its names are also <windows.h>'s, which these tests
// include to look at the windows.

#include <memory>
#include <vector>

struct DisplayMode {
    unsigned width;
    unsigned height;
    unsigned bitsPerPel;
    unsigned frequency;
};

// While it lives, the display service's backend is an in-memory display with
// these modes and the mode inForce in force.
class ScopedMemoryDisplay {
public:
    ScopedMemoryDisplay(const std::vector<DisplayMode>& modes, DisplayMode inForce);
    ~ScopedMemoryDisplay();
    ScopedMemoryDisplay(const ScopedMemoryDisplay&) = delete;
    ScopedMemoryDisplay& operator=(const ScopedMemoryDisplay&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// While it lives, every query of the display service raises a C++ exception
// that is none of the framework's, as a fault below the window's code would.
class ScopedThrowingDisplay {
public:
    ScopedThrowingDisplay();
    ~ScopedThrowingDisplay();
    ScopedThrowingDisplay(const ScopedThrowingDisplay&) = delete;
    ScopedThrowingDisplay& operator=(const ScopedThrowingDisplay&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
