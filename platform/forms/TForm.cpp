#include "platform/forms/TForm.h"

#include "platform/forms/ControlFactory.h"
#include "platform/forms/ControlNative.h"
#include "platform/forms/FormWindow.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TextConversion.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Chains the controls that take focus in their tab order and gives the focus
// to the first, since a layout names no active control.
void ApplyTabOrder(std::vector<std::pair<int, QWidget*>> stops)
{
    std::stable_sort(stops.begin(), stops.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1].second, stops[i].second);
    if (!stops.empty())
        stops.front().second->setFocus(Qt::OtherFocusReason);
}

} // namespace

TForm::TForm(TComponent* owner, const FormLayout& layout)
    : TComponent(owner)
    , window_(std::make_unique<Window>(layout.Form))
{
    SetName(layout.Form.Name);
    std::vector<std::pair<int, QWidget*>> tabStops;
    for (const ControlProperties& row : layout.Controls) {
        TControl& control = CreateControl(*this, row);
        if (row.TabOrder >= 0)
            tabStops.emplace_back(row.TabOrder, control.native().widget.data());
    }
    ApplyTabOrder(std::move(tabStops));
}

TForm::~TForm()
{
    if (auto* application = dynamic_cast<TApplication*>(Owner()))
        application->formDestroyed(this);
    // The controls' widgets live in the window, so the controls go first.
    DestroyComponents();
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
