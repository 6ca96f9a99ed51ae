#pragma once

#include "platform/forms/FormLayout.h"
#include "platform/forms/TControl.h"

// A line of static text.
class TLabel : public TControl {
public:
    explicit TLabel(TForm* form);

    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);
    // The control that the label names: assistive technologies read the
    // label as that control's. Null when it names none.
    TControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TControl* control);

private:
    TControl* focusControl_ = nullptr;
};
