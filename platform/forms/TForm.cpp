// The form's toolkit-free members: building the controls from the layout in
// the order that every toolkit needs, and the form's going.
#include "platform/forms/TForm.h"

#include "platform/forms/ControlFactory.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TLabel.h"

#include <algorithm>
#include <utility>

void TForm::createControls(const FormLayout& layout)
{
    SetName(layout.Form.Name);
    std::vector<std::pair<int, TControl*>> tabStops;
    for (const ControlProperties& row : layout.Controls) {
        TControl& control = forms::CreateControl(*this, row);
        placeControl(control, row);
        if (row.TabOrder >= 0)
            tabStops.emplace_back(row.TabOrder, &control);
    }
    std::stable_sort(tabStops.begin(), tabStops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TControl*> stops;
    for (const auto& [order, control] : tabStops)
        stops.push_back(control);
    applyTabOrder(stops);
    // A label may name a control that comes after it in the layout. The
    // labels are bound once the tab stops are chained: where the order of the
    // windows is the tab order, a label goes right before its control.
    for (const ControlProperties& row : layout.Controls)
        if (row.Class == ControlClass::TLabel && row.FocusControl != nullptr)
            find<TLabel>(row.Name)->SetFocusControl(find<TControl>(row.FocusControl));
}

TForm::~TForm()
{
    if (auto* application = dynamic_cast<TApplication*>(Owner()))
        application->formDestroyed(this);
    // The controls' windows live in the form's window, so the controls go first.
    DestroyComponents();
}
