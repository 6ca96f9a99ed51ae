#include "platform/forms/ControlFactory.h"

#include "platform/forms/ControlNative.h"
#include "platform/forms/Exception.h"
#include "platform/forms/FormWindow.h"
#include "platform/forms/TButton.h"
#include "platform/forms/TComboBox.h"
#include "platform/forms/TLabel.h"

namespace {

TControl& CreateLabel(TForm& form, const ControlProperties& row)
{
    auto* label = new TLabel(&form);
    label->SetCaption(row.Caption);
    label->SetAlignment(row.Alignment);
    return *label;
}

TControl& CreateComboBox(TForm& form, const ControlProperties& row)
{
    // The list keeps its lines in the order they are added; sorting is not
    // something this layer offers, so a layout that asks for it is refused.
    if (row.Sorted)
        throw Exception(AnsiString("Sorted lists are not supported: ") + row.Name);
    auto* comboBox = new TComboBox(&form, row.Style);
    comboBox->SetItemHeight(row.ItemHeight);
    return *comboBox;
}

TControl& CreateButton(TForm& form, const ControlProperties& row)
{
    auto* button = new TButton(&form);
    button->SetCaption(row.Caption);
    if (const TNotifyMethod handler = row.OnClick)
        button->OnClick = [&form, handler](TObject* sender) { (form.*handler)(sender); };
    return *button;
}

TControl& CreateOfClass(TForm& form, const ControlProperties& row)
{
    switch (row.Class) {
    case ControlClass::TLabel:
        return CreateLabel(form, row);
    case ControlClass::TComboBox:
        return CreateComboBox(form, row);
    case ControlClass::TButton:
        return CreateButton(form, row);
    }
    throw Exception(AnsiString("Unknown control class for ") + row.Name);
}

} // namespace

TControl& CreateControl(TForm& form, const ControlProperties& row)
{
    TControl& control = CreateOfClass(form, row);
    control.SetName(row.Name);
    QWidget& widget = *control.native().widget;
    widget.setObjectName(row.Name);
    // The controls set no font of their own: they draw with the form's.
    widget.setFont(form.window().font());
    if (row.TabOrder < 0)
        widget.setFocusPolicy(Qt::NoFocus);
    // A label that sizes itself grows to its caption from where it stands.
    if (row.Class == ControlClass::TLabel && row.AutoSize)
        control.SetBounds(row.Left, row.Top, widget.sizeHint().width(), widget.sizeHint().height());
    else
        control.SetBounds(row.Left, row.Top, row.Width, row.Height);
    return control;
}
