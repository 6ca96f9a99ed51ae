#pragma once
// What the forms layer's tests set on combo boxes and the window never does.
// Each toolkit defines these beside its TComboBox.

#include "platform/forms/FormLayout.h"

class TComboBox;

namespace forms {

// Gives box the other style after it was made, keeping its lines, its
// selection and its place.
void SetComboBoxStyle(TComboBox& box, TComboBoxStyle style);

// Every list refuses lines beyond this many (negative: no limit, the default),
// so that a test sees what happens when a list refuses a line.
void SetComboBoxLineLimit(int lines);

} // namespace forms
