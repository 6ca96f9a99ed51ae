#include "platform/forms/TButton.h"

#include "platform/forms/EventDispatch.h"
#include "platform/forms/win32/ControlNative.h"
#include "platform/forms/win32/EventBoundary.h"

using forms::win32::CreateChildWindow;

// Neither a default nor a cancel button: Enter and Escape do not press it;
// Space does while it has the focus.
TButton::TButton(TForm* form)
    : TControl(form, std::make_unique<Native>(CreateChildWindow(form, "BUTTON", BS_PUSHBUTTON)))
{
    native().onCommand = [this](WORD code) {
        if (code == BN_CLICKED)
            forms::win32::RunInWindowProcedure(this, [this] {
                if (OnClick)
                    OnClick(this);
            });
    };
}

AnsiString TButton::Caption() const
{
    return forms::win32::WindowText(native().handle);
}

void TButton::SetCaption(const AnsiString& caption)
{
    SetWindowTextA(native().handle, caption.c_str());
}

void TButton::Click()
{
    // Called by the program, not by user32: the exception goes straight to
    // the application's exception handling.
    forms::DispatchEvent(this, [this] {
        if (OnClick)
            OnClick(this);
    });
}
