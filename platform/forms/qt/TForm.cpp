#include "platform/forms/TForm.h"

#include "platform/forms/TControl.h"
#include "platform/forms/qt/ControlNative.h"
#include "platform/forms/qt/FormWindow.h"
#include "platform/forms/qt/TextConversion.h"

using forms::qt::ToAnsiString;

TForm::TForm(TComponent* owner, const FormLayout& layout)
    : TComponent(owner)
    , window_(new Window(layout.Form))
{
    createControls(layout);
}

void TForm::WindowDelete::operator()(Window* window) const
{
    delete window;
}

// Draws a control's widget with the form's font, and keeps the focus from a
// control that has no tab order.
void TForm::placeControl(TControl& control, const ControlProperties& row)
{
    QWidget& widget = *control.native().widget;
    widget.setObjectName(row.Name);
    // The controls set no font of their own: they draw with the form's.
    widget.setFont(window().font());
    if (row.TabOrder < 0)
        widget.setFocusPolicy(Qt::NoFocus);
    // A label that sizes itself grows to its caption from where it stands.
    if (row.Class == ControlClass::TLabel && row.AutoSize)
        control.SetBounds(row.Left, row.Top, widget.sizeHint().width(), widget.sizeHint().height());
    else
        control.SetBounds(row.Left, row.Top, row.Width, row.Height);
}

// The first stop has the focus, since a layout names no active control.
void TForm::applyTabOrder(const std::vector<TControl*>& stops)
{
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1]->native().widget.data(), stops[i]->native().widget.data());
    if (!stops.empty())
        stops.front()->native().widget->setFocus(Qt::OtherFocusReason);
}

AnsiString TForm::Caption() const
{
    return ToAnsiString(window_->windowTitle());
}

void TForm::Show()
{
    window_->showAsPlaced();
}

void TForm::Close()
{
    window_->close();
}

bool TForm::Visible() const
{
    return window_->isVisible();
}
