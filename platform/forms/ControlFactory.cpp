/*
 * Turns one layout row into a live control: CreateControl has the row's class pick a maker, which
 * sets what is particular to that class, and then names the control in one place for all classes.
 * Each control is made with the form as its owner, so plain references are returned and nothing is
 * deleted here.
 */
#include "platform/forms/ControlFactory.h"

#include "platform/forms/Exception.h"
#include "platform/forms/TButton.h"
#include "platform/forms/TComboBox.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TLabel.h"

namespace forms {

namespace {

TControl& createLabel(TForm& form, const ControlProperties& row)
{
    auto* label = new TLabel(&form);
    label->SetCaption(row.Caption);
    label->SetAlignment(row.Alignment);
    return *label;
}

TControl& createComboBox(TForm& form, const ControlProperties& row)
{
    // The list keeps its lines in the order they are added; sorting is not
    // something this layer offers, so a layout that asks for it is refused.
    if (row.Sorted)
        throw Exception(AnsiString("Sorted lists are not supported: ") + row.Name);
    // Made only after the check above, so a refused row leaves no combo box on the form.
    auto* comboBox = new TComboBox(&form, row.Style);
    comboBox->SetItemHeight(row.ItemHeight);
    return *comboBox;
}

TControl& createButton(TForm& form, const ControlProperties& row)
{
    auto* button = new TButton(&form);
    button->SetCaption(row.Caption);
    // A row without a handler leaves OnClick unset. The lambda copies the member pointer but
    // refers to the form, which must outlive the button's clicks.
    if (const TNotifyMethod handler = row.OnClick)
        button->OnClick = [&form, handler](TObject* sender) { (form.*handler)(sender); };
    return *button;
}

TControl& createOfClass(TForm& form, const ControlProperties& row)
{
    switch (row.Class) {
    case ControlClass::TLabel: return createLabel(form, row);
    case ControlClass::TComboBox: return createComboBox(form, row);
    case ControlClass::TButton: return createButton(form, row);
    }
    // Reached when Class holds none of the values above.
    throw Exception(AnsiString("Unknown control class for ") + row.Name);
}

} // namespace

TControl& CreateControl(TForm& form, const ControlProperties& row)
{
    TControl& control = createOfClass(form, row);
    control.SetName(row.Name);
    return control;
}

} // namespace forms
