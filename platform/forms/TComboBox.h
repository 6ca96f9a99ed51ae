#pragma once

#include "platform/forms/FormLayout.h"
#include "platform/forms/TControl.h"
#include "platform/forms/TStrings.h"

#include <memory>

// A drop-down list of lines; in csDropDownList style lines can be picked but not typed.
class TComboBox : public TControl {
public:
    // The style is given at once because changing it later is slow: an
    // editable list builds a line editor, which another style throws away.
    explicit TComboBox(TForm* form, TComboBoxStyle style = TComboBoxStyle::csDropDown);
    ~TComboBox() override;

    // The lines, in the order they were added (the control never sorts them).
    TStrings* const Items;

    // The index of the selected line; -1 when nothing is selected.
    int ItemIndex() const;
    // Selects line index (-1: nothing). Selecting the line already selected does nothing.
    void SetItemIndex(int index);

    TComboBoxStyle Style() const;
    // How many lines the opened list shows before it scrolls.
    int DropDownCount() const;
    // The height in pixels of each line of the opened list; 0 until one is
    // set, while the lines are as tall as the style makes them. A height
    // that is not positive is ignored.
    int ItemHeight() const;
    void SetItemHeight(int height);
};
