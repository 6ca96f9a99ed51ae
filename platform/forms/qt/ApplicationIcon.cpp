#include "platform/forms/qt/ApplicationIcon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace forms::qt {

namespace {

// Watches every object's events until a window is first exposed. A window is
// drawn as its exposure is handled, after the filters have seen it, so the
// look-up that is queued here runs once the window is on the screen.
class ThemeIconOnceDrawn final : public QObject {
public:
    explicit ThemeIconOnceDrawn(const QString& themeName)
        : QObject(QCoreApplication::instance())
        , themeName_(themeName)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType() && static_cast<QWindow*>(watched)->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                const QIcon icon = QIcon::fromTheme(themeName_);
                // As QIcon::fromTheme with a fallback tells a theme icon that is there.
                if (!icon.isNull() && !icon.availableSizes().isEmpty())
                    QGuiApplication::setWindowIcon(icon);
                deleteLater();
            });
        }
        return false;
    }

private:
    QString themeName_;
};

} // namespace

void SetApplicationIcon(const QString& themeName, const QIcon& builtIn)
{
    QGuiApplication::setWindowIcon(builtIn);
    new ThemeIconOnceDrawn(themeName);
}

} // namespace forms::qt
