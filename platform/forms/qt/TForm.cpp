#include "platform/forms/TForm.h"

#include "platform/forms/ControlFactory.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TLabel.h"
#include "platform/forms/qt/ControlNative.h"
#include "platform/forms/qt/FormWindow.h"
#include "platform/forms/qt/TextConversion.h"

#include <algorithm>
#include <utility>
#include <vector>

using forms::qt::ToAnsiString;

namespace {

// Puts a control's widget where its row places it, drawing with the form's
// font, and keeps the focus from a control that has no tab order.
void placeControl(TForm& form, TControl& control, const ControlProperties& row)
{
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
}

// Chains the controls that take focus in their tab order and gives the focus
// to the first, since a layout names no active control.
void applyTabOrder(std::vector<std::pair<int, QWidget*>> stops)
{
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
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
        TControl& control = forms::CreateControl(*this, row);
        placeControl(*this, control, row);
        if (row.TabOrder >= 0)
            tabStops.emplace_back(row.TabOrder, control.native().widget.data());
    }
    // A label may name a control that comes after it in the layout.
    for (const ControlProperties& row : layout.Controls)
        if (row.Class == ControlClass::TLabel && row.FocusControl != nullptr)
            find<TLabel>(row.Name)->SetFocusControl(find<TControl>(row.FocusControl));
    applyTabOrder(std::move(tabStops));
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
