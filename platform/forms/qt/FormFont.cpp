#include "platform/forms/qt/FormFont.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace forms::qt {

namespace {

// The classic user interface faces are narrow: labels laid out for them do
// not fit in the wider faces that a system's sans-serif face often is.
// Liberation Sans has Arial's metrics, and is close to the others in width.
constexpr std::string_view kNarrowStandIn = "Liberation Sans";
constexpr std::array<std::string_view, 6> kClassicFaces = {
    "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Arial",
};

bool isClassicFace(std::string_view name)
{
    for (const std::string_view face : kClassicFaces)
        if (QString::fromLatin1(face.data(), static_cast<qsizetype>(face.size()))
                .compare(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QStringList FormFontFaces(const char* name)
{
    QStringList faces;
    if (name != nullptr && *name != '\0') {
        faces << QString::fromUtf8(name);
        if (isClassicFace(name))
            faces << QString::fromLatin1(kNarrowStandIn.data(), static_cast<qsizetype>(kNarrowStandIn.size()));
    }
    faces << QStringLiteral("sans-serif");
    return faces;
}

QFont FormFont(const TFontDesc& description)
{
    QFont font;
    // The toolkit takes the first of these faces that is installed. Asking it
    // beforehand whether a face is installed would cost more than the rest
    // of the window's start-up together: it reads every face there is.
    font.setFamilies(FormFontFaces(description.Name));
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
