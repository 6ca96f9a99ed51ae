#pragma once

#include "platform/forms/FormLayout.h"

#include <QFont>

namespace forms::qt {

// The toolkit font for a form's font description: the named face when it is
// installed, else the system's sans-serif face, at the described pixel height.
QFont FormFont(const TFontDesc& description);

} // namespace forms::qt
