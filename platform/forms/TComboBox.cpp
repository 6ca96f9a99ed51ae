/*
 * Keeps a drop-down list's state in the toolkit's combo box itself: selection, style and visible
 * line count are read back from the widget, the row height from its delegate. Construction makes
 * the widget first, then wraps it in Items, which refers to it from then on. Callers fill the list
 * through Items and select lines by index.
 */
#include "platform/forms/TComboBox.h"

#include "platform/forms/ComboBoxStrings.h"
#include "platform/forms/ControlNative.h"
#include "platform/forms/FixedRowHeightDelegate.h"
#include "platform/forms/FormWindow.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace {

// The framework's default drop-down count.
constexpr int defaultDropDownCount = 8;

QComboBox* NewComboBox(TForm* form, TComboBoxStyle style)
{
    auto* comboBox = new QComboBox(ClientAreaOf(form));
    comboBox->setMaxVisibleItems(defaultDropDownCount);
    // Typed text never becomes a line of its own.
    comboBox->setInsertPolicy(QComboBox::NoInsert);
    comboBox->setEditable(style == TComboBoxStyle::csDropDown);
    // Replaces the toolkit's own delegate, which differs from the plain one
    // only in drawing separator lines, which these lists never hold.
    comboBox->setItemDelegate(new FixedRowHeightDelegate(comboBox));
    return comboBox;
}

// Null when the box has some other delegate; both callers handle that.
FixedRowHeightDelegate* RowDelegateOf(const QComboBox& comboBox)
{
    return dynamic_cast<FixedRowHeightDelegate*>(comboBox.itemDelegate());
}

} // namespace

TComboBox::TComboBox(TForm* form, TComboBoxStyle style)
    : TControl(form, std::make_unique<Native>(NewComboBox(form, style)))
    , Items(new ComboBoxStrings(NativeWidget<QComboBox>(*this)))
{
}

TComboBox::~TComboBox()
{
    // Items refers to the widget, so it goes here, before the base class deletes the widget.
    delete Items;
}

int TComboBox::ItemIndex() const
{
    return NativeWidget<QComboBox>(*this).currentIndex();
}

// With three lines, 0 to 2 select a line, while 3 or -7 clears the selection.
void TComboBox::SetItemIndex(int index)
{
    QComboBox& comboBox = NativeWidget<QComboBox>(*this);
    // An index that is no line selects nothing, as the framework's list does.
    const int wanted = index >= 0 && index < comboBox.count() ? index : -1;
    if (wanted != comboBox.currentIndex())
        comboBox.setCurrentIndex(wanted);
}

TComboBoxStyle TComboBox::Style() const
{
    return NativeWidget<QComboBox>(*this).isEditable() ? TComboBoxStyle::csDropDown : TComboBoxStyle::csDropDownList;
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    NativeWidget<QComboBox>(*this).setEditable(style == TComboBoxStyle::csDropDown);
}

int TComboBox::DropDownCount() const
{
    return NativeWidget<QComboBox>(*this).maxVisibleItems();
}

int TComboBox::ItemHeight() const
{
    const FixedRowHeightDelegate* delegate = RowDelegateOf(NativeWidget<QComboBox>(*this));
    return delegate != nullptr ? delegate->rowHeight() : 0;
}

void TComboBox::SetItemHeight(int height)
{
    if (height <= 0)
        return;
    QComboBox& comboBox = NativeWidget<QComboBox>(*this);
    FixedRowHeightDelegate* delegate = RowDelegateOf(comboBox);
    if (delegate == nullptr) {
        delegate = new FixedRowHeightDelegate(&comboBox);
        comboBox.setItemDelegate(delegate);
    }
    delegate->setRowHeight(height);
    // Rows already laid out keep their old height until the view lays them out again.
    comboBox.view()->doItemsLayout();
}

void TComboBox::SetLineLimit(int lines)
{
    // The limit is shared by all combo boxes and checked only as a line is added: with 3, the
    // fourth Add raises EOutOfResources, while longer lists keep their lines.
    ComboBoxStrings::lineLimit = lines;
}
