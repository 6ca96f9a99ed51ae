/*
 * Puts a combo box widget behind the form's control and leaves the selection, style and drop-down
 * count in the widget, where the getters read them. Items works on that same widget, so it is made
 * after the widget and is deleted by this class. The row height lives in the list's delegate,
 * which the item height methods find again through the widget.
 */
#include "platform/forms/TComboBox.h"
#include "platform/forms/ComboBoxTestHooks.h"

#include "platform/forms/qt/ComboBoxStrings.h"
#include "platform/forms/qt/ControlNative.h"
#include "platform/forms/qt/FixedRowHeightDelegate.h"
#include "platform/forms/qt/FormWindow.h"

#include <QAbstractItemView>
#include <QComboBox>

using forms::qt::ComboBoxStrings;
using forms::qt::FixedRowHeightDelegate;
using forms::qt::NativeWidget;

namespace {

// The framework's default drop-down count.
constexpr int kDefaultDropDownCount = 8;

QComboBox* newComboBox(TForm* form, TComboBoxStyle style)
{
    auto* comboBox = new QComboBox(forms::qt::ClientAreaOf(form));
    comboBox->setMaxVisibleItems(kDefaultDropDownCount);
    // Typed text never becomes a line of its own.
    comboBox->setInsertPolicy(QComboBox::NoInsert);
    comboBox->setEditable(style == TComboBoxStyle::csDropDown);
    // Replaces the toolkit's own delegate, which differs from the plain one
    // only in drawing separator lines, which these lists never hold.
    comboBox->setItemDelegate(new FixedRowHeightDelegate(comboBox));
    return comboBox;
}

// Null when the box's delegate is of another type; both callers allow for that.
FixedRowHeightDelegate* rowDelegateOf(const QComboBox& comboBox)
{
    return dynamic_cast<FixedRowHeightDelegate*>(comboBox.itemDelegate());
}

} // namespace

TComboBox::TComboBox(TForm* form, TComboBoxStyle style)
    : TControl(form, std::make_unique<Native>(newComboBox(form, style)))
    , Items(new ComboBoxStrings(NativeWidget<QComboBox>(*this)))
{
}

TComboBox::~TComboBox()
{
    delete Items;
}

int TComboBox::ItemIndex() const
{
    return NativeWidget<QComboBox>(*this).currentIndex();
}

void TComboBox::SetItemIndex(int index)
{
    QComboBox& comboBox = NativeWidget<QComboBox>(*this);
    // An index that is no line selects nothing, as the framework's list does.
    const int wanted = index >= 0 && index < comboBox.count() ? index : -1;
    // With three lines, 2 selects the last, while 3 and -5 both become -1. Skipping an index that
    // is already current leaves text typed into an editable box alone.
    if (wanted != comboBox.currentIndex())
        comboBox.setCurrentIndex(wanted);
}

TComboBoxStyle TComboBox::Style() const
{
    return NativeWidget<QComboBox>(*this).isEditable() ? TComboBoxStyle::csDropDown : TComboBoxStyle::csDropDownList;
}

int TComboBox::DropDownCount() const
{
    return NativeWidget<QComboBox>(*this).maxVisibleItems();
}

int TComboBox::ItemHeight() const
{
    const FixedRowHeightDelegate* delegate = rowDelegateOf(NativeWidget<QComboBox>(*this));
    // 0 means that no height is set and the style decides.
    return delegate != nullptr ? delegate->rowHeight() : 0;
}

void TComboBox::SetItemHeight(int height)
{
    // Such a height is ignored and the last one set stays, so this method cannot bring back the
    // style's own height.
    if (height <= 0)
        return;
    QComboBox& comboBox = NativeWidget<QComboBox>(*this);
    FixedRowHeightDelegate* delegate = rowDelegateOf(comboBox);
    if (delegate == nullptr) {
        delegate = new FixedRowHeightDelegate(&comboBox);
        comboBox.setItemDelegate(delegate);
    }
    delegate->setRowHeight(height);
    // Rows already laid out keep their old height until the view asks the delegate's sizeHint
    // again.
    comboBox.view()->doItemsLayout();
}

void forms::SetComboBoxStyle(TComboBox& box, TComboBoxStyle style)
{
    NativeWidget<QComboBox>(box).setEditable(style == TComboBoxStyle::csDropDown);
}

void forms::SetComboBoxLineLimit(int lines)
{
    // The limit is a static member, shared by the combo boxes rather than set for one.
    ComboBoxStrings::lineLimit = lines;
}
