#pragma once

#include "platform/forms/TStrings.h"

class QComboBox;

namespace forms::qt {

// The lines of a combo box. Each line keeps the exact bytes it was added with,
// so reading it back gives the same text whatever its encoding.
class ComboBoxStrings final : public TStrings {
public:
    explicit ComboBoxStrings(QComboBox& comboBox)
        : comboBox_(comboBox)
    {
    }

    int Count() const override;
    void Clear() override;
    int Add(const AnsiString& line) override;
    AnsiString Strings(int index) const override;

    // Every list refuses lines beyond this many; negative: no limit.
    static int lineLimit;

private:
    QComboBox& comboBox_;
};

} // namespace forms::qt
