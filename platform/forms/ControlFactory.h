#pragma once

#include "platform/forms/FormLayout.h"

class TControl;
class TForm;

namespace forms {

// Makes the control that a layout row describes, owned by form and named as
// the row names it, with the row's caption, alignment, style and item height
// and its handler bound to form. Where it stands, and how it takes the focus,
// is the toolkit's part of building the form.
TControl& CreateControl(TForm& form, const ControlProperties& row);

} // namespace forms
