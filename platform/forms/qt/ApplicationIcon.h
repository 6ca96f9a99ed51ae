#pragma once
// The icon of the program's windows: the icon theme's by the application's
// id where the theme has one, else the one built in.

#include <QIcon>
#include <QString>

namespace forms::qt {

// Gives the windows builtIn at once, and the theme's icon by themeName once
// the first window has been drawn, where the theme has one. Looking an icon
// up in a theme reads the theme's index of folders, which takes longer than
// the rest of the window's start-up: hence not before the window is seen.
void SetApplicationIcon(const QString& themeName, const QIcon& builtIn);

} // namespace forms::qt
