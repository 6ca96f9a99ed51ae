#pragma once

#include "platform/forms/Exception.h"
#include "platform/forms/TComponent.h"

#include <functional>
#include <memory>
#include <new>

class TForm;

// The application object: it starts the toolkit, owns the forms, runs the
// message loop and shows the errors that reach it. Its toolkit-free members
// are in platform/forms/TApplication.cpp, the rest with each toolkit.
class TApplication : public TComponent {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Does nothing: the toolkit starts with the application object. It is
    // there because a program's entry calls it first, as the framework asks.
    void Initialize();

    // Allocates a T, stores it in reference, then constructs it with this
    // application as its owner. If the construction raises, reference is set
    // back to null and the exception passes on. The first form created becomes
    // the main form.
    template <class T>
    void CreateForm(T*& reference)
    {
        void* memory = ::operator new(sizeof(T));
        reference = static_cast<T*>(memory);
        try {
            new (memory) T(this);
        } catch (...) {
            reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        formCreated(reference);
    }

    // Shows the main form and dispatches events until it is closed.
    void Run();

    // Shows e's message (see errorText) in a modal error box captioned with Title().
    void ShowException(const Exception& e);

    // Called in a catch block by the code that dispatches an event: an EAbort
    // is dropped, any other exception goes to OnException if set, else to
    // ShowException.
    void HandleException(TObject* sender);
    std::function<void(TObject* Sender, const Exception& e)> OnException;

    TForm* MainForm() const { return mainForm_; }
    AnsiString Title() const;

    // The text an error box shows for message: a full stop is appended when
    // the message is not empty and its last byte is above '.'.
    static AnsiString errorText(const AnsiString& message);
    // The default title for an executable: its file name up to the first full
    // stop, every letter after the first character in lower case, by
    // Unicode's rules for a UTF-8 name and by ASCII's for any other.
    static AnsiString defaultTitle(const AnsiString& executablePath);

    struct Toolkit;

private:
    friend class TForm;
    void formCreated(TForm* form);
    // A form tells its application when it goes; the main form's going ends
    // the message loop and leaves the application without a main form.
    void formDestroyed(TForm* form);

    // Deletes the toolkit's part; defined with each toolkit, where Toolkit is
    // complete.
    struct ToolkitDelete {
        void operator()(Toolkit* toolkit) const;
    };
    std::unique_ptr<Toolkit, ToolkitDelete> toolkit_;
    TForm* mainForm_ = nullptr;
};

// The one application object; set by the process entry.
extern TApplication* Application;
