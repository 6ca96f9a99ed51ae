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
};
