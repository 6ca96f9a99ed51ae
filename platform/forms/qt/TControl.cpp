#include "platform/forms/TControl.h"

#include "platform/forms/TForm.h"
#include "platform/forms/qt/ControlNative.h"

TControl::TControl(TForm* form, std::unique_ptr<Native> native)
    : TComponent(form)
    , native_(std::move(native))
{
}

TControl::~TControl() = default;

int TControl::Left() const
{
    return native_->widget->x();
}

int TControl::Top() const
{
    return native_->widget->y();
}

int TControl::Width() const
{
    return native_->widget->width();
}

int TControl::Height() const
{
    return native_->widget->height();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    native_->widget->setGeometry(left, top, width, height);
}

bool TControl::Focused() const
{
    // The window remembers its focus widget even while it is inactive; a
    // control's widget may hand its focus on to a child of its own.
    const QWidget* widget = native_->widget;
    const QWidget* focus = widget->window()->focusWidget();
    return focus != nullptr && (focus == widget || widget->isAncestorOf(focus));
}
