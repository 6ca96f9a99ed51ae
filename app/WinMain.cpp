/*
 * Initializes the application, creates Form1, then runs it.
 */
#include "platform/forms/WinMain.h"
#include "platform/forms/TApplication.h"
#include "ui/Unit1.h"

int WinMain(void*, void*, char*, int)
{
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        try {
            // Gives a throw of another type an Exception to pass to ShowException; the exit code
            // stays 0.
            throw Exception("");
        } catch (const Exception& e) {
            Application->ShowException(e);
        }
    }
    return 0;
}
