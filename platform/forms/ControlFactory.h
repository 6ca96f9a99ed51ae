#pragma once

#include "platform/forms/FormLayout.h"

class TControl;
class TForm;

// Makes the control that a layout row describes, owned by form and named as
// the row names it, with its handler bound to form.
TControl& CreateControl(TForm& form, const ControlProperties& row);
