#include "platform/forms/qt/FormWindow.h"

#include "platform/forms/qt/FormFont.h"
#include "platform/forms/qt/SystemColor.h"
#include "platform/forms/qt/TextConversion.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

using forms::qt::FormFont;
using forms::qt::ToQColor;
using forms::qt::ToQString;

namespace {

// The title bar and its buttons that the border style and icons ask for;
// window managers read them from the window's hints.
Qt::WindowFlags windowFlagsFor(TBorderStyle style, TBorderIcons icons)
{
    if (style == TBorderStyle::bsNone)
        return Qt::Window | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // As in the framework, the minimise and maximise boxes come with the
    // system menu, and a dialog border has neither.
    if (icons & biSystemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style != TBorderStyle::bsDialog) {
            if (icons & biMinimize)
                flags |= Qt::WindowMinimizeButtonHint;
            if (icons & biMaximize)
                flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    return flags;
}

} // namespace

TForm::Window::Window(const FormProperties& properties)
    : QWidget(nullptr, windowFlagsFor(properties.BorderStyle, properties.BorderIcons))
    , position_(properties.Position)
{
    setObjectName(properties.Name);
    setWindowTitle(ToQString(properties.Caption));

    // Sizes are the desktop's logical pixels as they stand: Scaled forms are
    // not scaled by the font's dots per inch in this layer.
    if (properties.BorderStyle == TBorderStyle::bsSizeable)
        resize(properties.ClientWidth, properties.ClientHeight);
    else
        setFixedSize(properties.ClientWidth, properties.ClientHeight);
    move(properties.Left, properties.Top);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(properties.Color, colours));
    colours.setColor(QPalette::WindowText, ToQColor(properties.Font.Color, colours));
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(FormFont(properties.Font));
}

void TForm::Window::showAsPlaced()
{
    const bool centring = !shownBefore_ && position_ == TPosition::poScreenCenter;
    shownBefore_ = true;
    // The frame that a window manager puts around the window is known only
    // once the window is mapped and reparented: until then the window is
    // centred by its client area, and centred again by its frame as soon as
    // the frame is known, which may be at once or at a later move.
    if (centring)
        centreOnPrimaryScreen();
    awaitingFrame_ = centring;
    show();
    // The toolkit draws the focus only once the keyboard has moved it, and
    // forgets that as it shows a window; the framework shows where the
    // keyboard's input goes from the start.
    setAttribute(Qt::WA_KeyboardFocusChange);
    centreOnceFramed();
    raise();
    activateWindow();
}

void TForm::Window::centreOnceFramed()
{
    if (!awaitingFrame_ || frameGeometry().size() == size())
        return;
    awaitingFrame_ = false;
    centreOnPrimaryScreen();
}

void TForm::Window::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    centreOnceFramed();
}

void TForm::Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    centreOnceFramed();
}

void TForm::Window::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising is no new showing; hiding the window ends its first one.
    if (!event->spontaneous())
        awaitingFrame_ = false;
}

void TForm::Window::centreOnPrimaryScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    const QSize size = frameGeometry().size();
    // Integer division rounds toward zero; a window larger than the screen
    // keeps to its top left corner.
    const int left = std::max(0, (area.width() - size.width()) / 2);
    const int top = std::max(0, (area.height() - size.height()) / 2);
    move(area.x() + left, area.y() + top);
}

void TForm::Window::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (onClosed)
        onClosed();
}
