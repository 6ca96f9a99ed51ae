// The process entry of a program on the forms layer over Qt: it makes the
// application object, gives it the icon and desktop entry that the program
// names (ProgramIdentity.h), and hands over to the program's WinMain.
#include "platform/display/DisplayBackend.h"
#include "platform/forms/ProgramIdentity.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/WinMain.h"
#include "platform/forms/qt/ApplicationIcon.h"
#include "platform/forms/qt/ToolkitPlatform.h"
#include "platform/process/StandardStreams.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The show command of a window opened neither minimised nor maximised.
constexpr int kShowNormal = 1;

// The command line as WinMain receives it: the arguments after the program's
// name, separated by blanks.
std::string commandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

// The program's name for its messages: its file name.
std::string_view programName(int argc, char** argv)
{
    const std::string_view path = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    return path.substr(path.find_last_of('/') + 1);
}

// Qt's Wayland client can hang as it tears down its connection (seen with Qt
// 6.4 on GNOME's compositor, about one exit in twenty under load): the
// display's destructor waits for its event thread, which waits in the Wayland
// library for a read that no other thread will finish. The window has gone,
// yet the process stays. Once the forms and their windows are destroyed,
// nothing in that teardown is needed: the compositor lets go of a client's
// objects when the client leaves.
[[noreturn]] void endWithoutWaylandTeardown(TApplication& application, int status)
{
    application.DestroyComponents();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

int main(int argc, char** argv)
{
    process::KeepStandardStreamsOpen();
    // Without a display server the toolkit would end the process as it
    // starts, before any error could be shown; the exit code stays 0, as it
    // is after any error the program shows.
    const std::string_view name = programName(argc, argv);
    const auto noDisplay = [name] {
        std::fprintf(stderr, "%.*s%scannot reach a display server to show the window on\n",
                     static_cast<int>(name.size()), name.data(), name.empty() ? "" : ": ");
    };
    if (!forms::qt::CanShowWindows()) {
        noDisplay();
        return 0;
    }
    // The toolkit reads options of its own from the command line (a title, a
    // geometry, a style, a platform); the program reads none, so the toolkit
    // sees only the program's name, from which it takes the window class.
    int toolkitArgc = argc > 0 ? 1 : 0;
    char* toolkitArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    std::optional<forms::qt::ToolkitStartWatch> watch(std::in_place, noDisplay);
    TApplication application(toolkitArgc, toolkitArgv);
    watch.reset();
    // The display backend connects and reads the modes while the toolkit
    // goes on starting. Not before the toolkit's platform has started: that
    // takes the desktop's start-up token out of the environment, which the
    // backends read.
    display::BeginChoosingDisplayBackend();
    Application = &application;
    const ProgramIdentity identity = TheProgramIdentity();
    const QString desktopId = QString::fromUtf8(identity.desktopId);
    // The installed icon when the program is installed, else the one built in.
    forms::qt::SetApplicationIcon(desktopId, QIcon(QPixmap(identity.iconXpm)));
    // Lets the desktop match the window with its desktop entry.
    QGuiApplication::setDesktopFileName(desktopId);
    std::string line = commandLine(argc, argv);
    const int status = WinMain(nullptr, nullptr, line.data(), kShowNormal);
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        endWithoutWaylandTeardown(application, status);
    return status;
}
