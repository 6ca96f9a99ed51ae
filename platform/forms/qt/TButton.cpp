/*
 * Puts a push button behind the form's button control; the caption is held by the widget and
 * converted on each read and write. A user's press and a call of Click take one path: the widget's
 * clicked signal, then forms::DispatchEvent, then OnClick.
 */
#include "platform/forms/TButton.h"

#include "platform/forms/EventDispatch.h"
#include "platform/forms/qt/ControlNative.h"
#include "platform/forms/qt/FormWindow.h"
#include "platform/forms/qt/TextConversion.h"

#include <QPushButton>

using forms::qt::NativeWidget;
using forms::qt::ToAnsiString;
using forms::qt::ToQString;

namespace {

QPushButton* newButton(TForm* form)
{
    auto* button = new QPushButton(forms::qt::ClientAreaOf(form));
    // Neither a default nor a cancel button: Enter and Escape do not press it.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TButton::TButton(TForm* form)
    : TControl(form, std::make_unique<Native>(newButton(form)))
{
    QPushButton& button = NativeWidget<QPushButton>(*this);
    // OnClick is looked up at each press, so it may be set, changed or emptied after construction.
    QObject::connect(&button, &QPushButton::clicked, &button, [this] {
        forms::DispatchEvent(this, [this] {
            if (OnClick)
                OnClick(this);
        });
    });
}

AnsiString TButton::Caption() const
{
    return ToAnsiString(NativeWidget<QPushButton>(*this).text());
}

void TButton::SetCaption(const AnsiString& caption)
{
    NativeWidget<QPushButton>(*this).setText(ToQString(caption));
}

// A disabled button ignores this, and OnClick does not run.
void TButton::Click()
{
    NativeWidget<QPushButton>(*this).click();
}
