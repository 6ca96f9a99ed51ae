// The process entry of a program on the forms layer over Win32: it makes the
// application object and hands over to the program's WinMain. The C runtime
// calls main in a program of the GUI subsystem too; the program's WinMain
// has the framework's parameters, not the operating system's.
#include "platform/forms/TApplication.h"
#include "platform/forms/WinMain.h"
#include "platform/forms/win32/ProcessStart.h"

#include <string>

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    Application = &application;
    std::string arguments = forms::win32::CommandLineArguments();
    return WinMain(forms::win32::ProcessInstance(), nullptr, arguments.data(), forms::win32::StartupShowCommand());
}
