#pragma once

#include "platform/forms/TControl.h"
#include "platform/forms/TStrings.h"

#include <vector>

namespace forms::win32 {

// The lines of a combo box. Each line keeps the exact bytes it was added
// with, which the control itself holds as text of the ANSI code page.
class ComboBoxStrings final : public TStrings {
public:
    explicit ComboBoxStrings(TControl::Native& comboBox)
        : comboBox_(comboBox)
    {
    }

    int Count() const override;
    void Clear() override;
    int Add(const AnsiString& line) override;
    AnsiString Strings(int index) const override;

    // Puts the lines into the control again, as into a new window of it.
    void refill();

    // Every list refuses lines beyond this many; negative: no limit.
    static int lineLimit;

private:
    // Adds line to the control; its index, or a negative number when refused.
    int addToControl(const AnsiString& line);

    TControl::Native& comboBox_;
    std::vector<AnsiString> lines_;
};

} // namespace forms::win32
