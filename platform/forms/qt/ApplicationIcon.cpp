#include "platform/forms/qt/ApplicationIcon.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <array>

namespace forms::qt {

namespace {

// The installed sizes that window managers draw a window's own icon at, in
// title bars, task bars and switchers. Each size given is decoded and sent
// to the server in the window's icon property; the larger ones the package
// installs would add about 0.6 MiB to the peak memory, and a desktop that
// shows icons that large mostly finds them through the desktop entry.
constexpr std::array kWindowIconSizes = {16, 22, 24, 32, 48, 64};

// Each installed size of the icon from the first data folder that has it,
// as a theme look-up that falls back to hicolor finds them. The files are
// read once a size is asked for.
QIcon installedIcon(const QString& iconName)
{
    const QStringList dataFolders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    QIcon icon;
    for (const int size : kWindowIconSizes) {
        const QString relative = QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(QString::number(size), iconName);
        for (const QString& folder : dataFolders) {
            const QString path = QDir(folder).filePath(relative);
            if (QFileInfo(path).isFile()) {
                icon.addFile(path, QSize(size, size));
                break;
            }
        }
    }
    return icon;
}

// Watches every object's events until a window is first exposed. A window is
// drawn as its exposure is handled, after the filters have seen it, so the
// look-up that is queued here runs once the window is on the screen.
class InstalledIconOnceDrawn final : public QObject {
public:
    explicit InstalledIconOnceDrawn(const QString& iconName)
        : QObject(QCoreApplication::instance())
        , iconName_(iconName)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType() && static_cast<QWindow*>(watched)->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                const QIcon icon = installedIcon(iconName_);
                if (!icon.isNull())
                    QGuiApplication::setWindowIcon(icon);
                deleteLater();
            });
        }
        return false;
    }

private:
    QString iconName_;
};

} // namespace

void SetApplicationIcon(const QString& iconName, const QIcon& builtIn)
{
    QGuiApplication::setWindowIcon(builtIn);
    new InstalledIconOnceDrawn(iconName);
}

} // namespace forms::qt
