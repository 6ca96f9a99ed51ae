#include "platform/forms/TComboBox.h"

#include "platform/forms/ComboBoxStrings.h"
#include "platform/forms/ControlNative.h"
#include "platform/forms/FormWindow.h"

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
    return comboBox;
}

} // namespace

TComboBox::TComboBox(TForm* form, TComboBoxStyle style)
    : TControl(form, std::make_unique<Native>(NewComboBox(form, style)))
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

void TComboBox::SetLineLimit(int lines)
{
    ComboBoxStrings::lineLimit = lines;
}
