#include "platform/forms/qt/FormFont.h"

#include <QStringList>

#include <cstdlib>

namespace forms::qt {

QFont FormFont(const TFontDesc& description)
{
    QFont font;
    // The toolkit takes the first of these faces that is installed. Asking it
    // beforehand whether a face is installed would cost more than the rest
    // of the window's start-up together: it reads every face there is.
    QStringList faces;
    if (description.Name != nullptr && *description.Name != '\0')
        faces << QString::fromUtf8(description.Name);
    faces << QStringLiteral("sans-serif");
    font.setFamilies(faces);
    font.setStyleHint(QFont::SansSerif);
    // A negative height is the character height in pixels; a positive one is
    // the cell height, which this pixel size comes close to.
    if (description.Height != 0)
        font.setPixelSize(std::abs(description.Height));
    font.setBold((description.Style & fsBold) != 0);
    font.setItalic((description.Style & fsItalic) != 0);
    font.setUnderline((description.Style & fsUnderline) != 0);
    font.setStrikeOut((description.Style & fsStrikeOut) != 0);
    return font;
}

} // namespace forms::qt
