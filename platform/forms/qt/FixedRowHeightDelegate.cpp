/*
 * Replaces only the height in the base delegate's size hint, so a row keeps the width computed
 * there.
 */
#include "platform/forms/qt/FixedRowHeightDelegate.h"

namespace forms::qt {

QSize FixedRowHeightDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (rowHeight_ > 0)
        size.setHeight(rowHeight_);
    return size;
}

} // namespace forms::qt
