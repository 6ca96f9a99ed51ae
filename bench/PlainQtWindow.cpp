// The plain yardstick: a Qt 6 window as a user's other programs are, with the
// toolkit's defaults and nothing of this project, holding the same three
// controls in the same places, its list filled with the default screen's
// modes as RandR gives them. It opens centred and ends when its window is
// closed.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

void addRandrModes(QComboBox& list)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_randr_get_screen_resources_current_reply_t* resources = xcb_randr_get_screen_resources_current_reply(
            connection, xcb_randr_get_screen_resources_current(connection, root), nullptr);
        if (resources != nullptr) {
            const xcb_randr_mode_info_t* modes = xcb_randr_get_screen_resources_current_modes(resources);
            const int count = xcb_randr_get_screen_resources_current_modes_length(resources);
            for (int i = 0; i < count; ++i) {
                const double hertz = modes[i].htotal != 0 && modes[i].vtotal != 0
                                         ? modes[i].dot_clock / (double(modes[i].htotal) * modes[i].vtotal)
                                         : 0;
                list.addItem(QStringLiteral("%1x%2, 32 Bits, %3 Hz")
                                 .arg(modes[i].width)
                                 .arg(modes[i].height)
                                 .arg(qRound(hertz)));
            }
            std::free(resources);
        }
    }
    xcb_disconnect(connection);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Plain Qt Window");
    window.setFixedSize(290, 82);

    QLabel label("Resolution", &window);
    label.setGeometry(8, 8, 73, 17);
    label.setAlignment(Qt::AlignRight | Qt::AlignTop);
    QComboBox list(&window);
    list.setGeometry(88, 8, 177, 21);
    QPushButton button("Change", &window);
    button.setGeometry(144, 40, 121, 33);
    addRandrModes(list);

    const QRect screen = application.primaryScreen()->geometry();
    window.move((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
    window.show();
    return application.exec();
}
