#pragma once
// A form with one button whose handler records its senders and raises what a
// test asks it to, for tests of what becomes of an event's exception.

#include "TestFormProperties.h"

#include "platform/forms/TButton.h"
#include "platform/forms/TForm.h"

#include <functional>
#include <vector>

class ButtonForm : public TForm {
public:
    explicit ButtonForm(TComponent* owner)
        : TForm(owner, Layout)
    {
    }

    TButton* const Button1 = find<TButton>("Button1");

    void Button1Click(TObject* Sender)
    {
        senders.push_back(Sender);
        if (raise)
            raise();
    }

    std::function<void()> raise;
    std::vector<TObject*> senders;

    static const FormLayout Layout;
};

// clang-format off
inline const FormLayout ButtonForm::Layout = {
    .Form = TestFormProperties("ButtonForm", 120, 40),
    .Controls = {{.Class = ControlClass::TButton, .Name = "Button1", .Left = 8, .Top = 8, .Width = 100, .Height = 25,
                  .Caption = "Go", .TabOrder = 0, .OnClick = Handler(&ButtonForm::Button1Click)}},
};
// clang-format on

inline ButtonForm* ButtonForm1 = nullptr;
