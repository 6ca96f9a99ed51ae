#pragma once

#include "platform/forms/FormLayout.h"
#include "platform/forms/TControl.h"

#include <functional>

// A push button. Clicking it runs OnClick inside the application's event
// handling, so an exception that the handler raises ends only that click.
class TButton : public TControl {
public:
    explicit TButton(TForm* form);

    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);

    std::function<void(TObject* Sender)> OnClick;
    // Clicks the button, as the user would.
    void Click();
};
