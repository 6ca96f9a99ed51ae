// The application's toolkit-free members: its going, which form is the main
// form, how an event's exception is sorted, and the text an error box shows.
#include "platform/forms/TApplication.h"

#include <exception>

TApplication* Application = nullptr;

TApplication::~TApplication()
{
    // The forms' windows must go while the toolkit is still there.
    DestroyComponents();
    if (Application == this)
        Application = nullptr;
}

void TApplication::HandleException(TObject* sender)
{
    const std::exception_ptr raised = std::current_exception();
    if (!raised)
        return;
    const auto report = [&](const Exception& e) {
        if (OnException)
            OnException(sender, e);
        else
            ShowException(e);
    };
    try {
        std::rethrow_exception(raised);
    } catch (const EAbort&) {
        // Ends the event quietly.
    } catch (const Exception& e) {
        report(e);
    } catch (...) {
        report(Exception(""));
    }
}

AnsiString TApplication::errorText(const AnsiString& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + '.';
    return message;
}

void TApplication::formCreated(TForm* form)
{
    if (mainForm_ == nullptr)
        mainForm_ = form;
}
