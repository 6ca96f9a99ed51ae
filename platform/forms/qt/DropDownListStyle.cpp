/*
 * Answers zero to the combo box popup hint, which selects the plain list, and forwards other hints
 * unchanged.
 */
#include "platform/forms/qt/DropDownListStyle.h"

namespace forms::qt {

int DropDownListStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const
{
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace forms::qt
