#pragma once
// The icon of the program's windows: the one installed by the application's
// id where the program is installed, else the one built in.

#include <QIcon>
#include <QString>

namespace forms::qt {

// Gives the windows builtIn at once, and the installed icon of the name
// iconName once the first window has been drawn, where one is installed:
// the PNG sizes up to 64x64 that a package puts in the hicolor theme's
// folders under the data folders, read from there directly. Looking the
// icon up through an icon theme reads and keeps the theme's index of
// folders, which costs more memory than the rest of the window's start-up;
// the program's own files are known by name.
void SetApplicationIcon(const QString& iconName, const QIcon& builtIn);

} // namespace forms::qt
