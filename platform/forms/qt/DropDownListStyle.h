#pragma once

#include <QProxyStyle>

namespace forms::qt {

// The toolkit's style, except that a combo box opens a plain list below it
// that shows as many lines as its drop-down count and scrolls beyond, as the
// framework's lists do. Some styles open a menu over the box instead, as tall
// as the lines need, and ignore the count.
class DropDownListStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

} // namespace forms::qt
