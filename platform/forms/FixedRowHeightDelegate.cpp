/*
 * Keeps the base class's row size, overriding its height only when a positive one is set.
 */
#include "platform/forms/FixedRowHeightDelegate.h"

QSize FixedRowHeightDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (rowHeight_ > 0)
        size.setHeight(rowHeight_);
    return size;
}
