// The yardstick for the program's start-up: a bare Qt 6 window holding the
// same three controls in the same places, its list filled through the same
// display-settings service, without the forms layer in between. It opens
// centred and ends when its window is closed.
#include "modes/ModeLabel.h"
#include "platform/display/DisplaySettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare Qt Window");
    window.setFixedSize(290, 82);

    QLabel label("Resolution", &window);
    label.setGeometry(8, 8, 73, 17);
    label.setAlignment(Qt::AlignRight | Qt::AlignTop);
    QComboBox list(&window);
    list.setGeometry(88, 8, 177, 21);
    QPushButton button("Change", &window);
    button.setGeometry(144, 40, 121, 33);

    DEVMODEA record{};
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &record);
    const DEVMODEA current = record;
    record = {};
    for (DWORD mode = 0; EnumDisplaySettingsA(nullptr, mode, &record); ++mode, record = {}) {
        list.addItem(QString::fromStdString(FormatModeLabel(record)));
        if (record.dmPelsWidth == current.dmPelsWidth && record.dmPelsHeight == current.dmPelsHeight &&
            record.dmBitsPerPel == current.dmBitsPerPel && record.dmDisplayFrequency == current.dmDisplayFrequency)
            list.setCurrentIndex(list.count() - 1);
    }

    const QRect screen = application.primaryScreen()->geometry();
    window.move((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
    window.show();
    return application.exec();
}
