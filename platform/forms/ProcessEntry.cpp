// The process entry of a program on the forms layer: it makes the application
// object, gives it the program's icon and hands over to the program's WinMain.
#include "platform/forms/TApplication.h"
#include "platform/forms/WinMain.h"

#include "packaging/change-resolution.xpm"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <string>

namespace {

// The show command of a window opened neither minimised nor maximised.
constexpr int showNormal = 1;

// The command line as WinMain receives it: the arguments after the program's
// name, separated by blanks.
std::string CommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    Application = &application;
    QApplication::setWindowIcon(QIcon(QPixmap(change_resolution_icon)));
    std::string commandLine = CommandLine(argc, argv);
    return WinMain(nullptr, nullptr, commandLine.data(), showNormal);
}
