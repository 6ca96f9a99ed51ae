#pragma once

#include <QStyledItemDelegate>

namespace forms::qt {

// Draws the lines of an opened list as the style draws them, each as tall as
// the list's item height; with no height set, as tall as the style makes them.
class FixedRowHeightDelegate final : public QStyledItemDelegate {
public:
    explicit FixedRowHeightDelegate(QObject* parent)
        : QStyledItemDelegate(parent)
    {
    }

    int rowHeight() const { return rowHeight_; }
    // A height that is not positive leaves the rows as the style makes them.
    void setRowHeight(int height) { rowHeight_ = height > 0 ? height : 0; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int rowHeight_ = 0;
};

} // namespace forms::qt
