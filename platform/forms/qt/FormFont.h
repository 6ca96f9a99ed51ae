#pragma once

#include "platform/forms/FormLayout.h"

#include <QFont>
#include <QStringList>

namespace forms::qt {

// The toolkit font for a form's font description: the named face when it is
// installed, else the stand-in with the same metrics for a classic user
// interface face, else the system's sans-serif face, at the described pixel
// height.
QFont FormFont(const TFontDesc& description);

// The faces that FormFont asks for, the first installed of which is used.
QStringList FormFontFaces(const char* name);

} // namespace forms::qt
