#include "platform/forms/qt/SystemColor.h"

#include <array>
#include <utility>

namespace forms::qt {

namespace {

// The system colours by their number (the low byte of a TColor whose high
// byte is 0xFF), as the palette roles that play their part here.
constexpr std::array<std::pair<unsigned, QPalette::ColorRole>, 15> kSystemColours{{
    {4, QPalette::Window},           // menu
    {5, QPalette::Base},             // window
    {7, QPalette::WindowText},       // menu text
    {8, QPalette::WindowText},       // window text
    {13, QPalette::Highlight},       // highlight
    {14, QPalette::HighlightedText}, // highlight text
    {15, QPalette::Button},          // button face
    {16, QPalette::Dark},            // button shadow
    {17, QPalette::PlaceholderText}, // grey text
    {18, QPalette::ButtonText},      // button text
    {20, QPalette::Light},           // button highlight
    {21, QPalette::Shadow},          // 3D dark shadow
    {22, QPalette::Midlight},        // 3D light
    {23, QPalette::ToolTipText},     // info text
    {24, QPalette::ToolTipBase},     // info background
}};

constexpr TColor kSystemColourMark = 0xFF000000u;

} // namespace

QColor ToQColor(TColor color, const QPalette& palette)
{
    if ((color & kSystemColourMark) == kSystemColourMark) {
        const unsigned number = color & 0xFFu;
        for (const auto& [systemNumber, role] : kSystemColours)
            if (systemNumber == number)
                return palette.color(role);
        return palette.color(QPalette::Window);
    }
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

} // namespace forms::qt
