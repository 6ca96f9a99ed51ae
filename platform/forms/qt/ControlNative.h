#pragma once
// The toolkit side of a control; only the Qt forms layer's own .cpp files
// include this header.

#include "platform/forms/TControl.h"

#include <QPointer>
#include <QWidget>

// The control's widget. A control normally goes before its form's window, but
// when a form's construction fails the window may take its child widgets with
// it first; the guarded pointer then notices that the widget is gone.
struct TControl::Native {
    explicit Native(QWidget* widget)
        : widget(widget)
    {
    }
    ~Native() { delete widget.data(); }
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    QPointer<QWidget> widget;
};

namespace forms::qt {

// The control's widget as the class that the control made it.
template <class Widget>
Widget& NativeWidget(const TControl& control)
{
    return static_cast<Widget&>(*control.native().widget);
}

} // namespace forms::qt
