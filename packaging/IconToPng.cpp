// Writes the program's icon, whose source is an XPM picture, as the PNG file
// that desktops look for. Runs while the program is built.
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: icon-to-png ICON.xpm ICON.png\n", stderr);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
    if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "icon-to-png: cannot turn %s into %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
