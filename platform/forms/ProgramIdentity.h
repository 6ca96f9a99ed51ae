#pragma once
// What the program tells the forms layer of itself, beside its WinMain: the
// layer's process entry gives it to the toolkit before WinMain runs.

// The program's desktop id, the name of its desktop entry and of its icon in
// the icon theme, and its built-in icon as an XPM picture (the lines of the
// XPM format: values, colours, pixels). Defined by the program.
struct ProgramIdentity {
    const char* desktopId;
    const char* const* iconXpm;
};
ProgramIdentity TheProgramIdentity();
