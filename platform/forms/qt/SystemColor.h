#pragma once

#include "platform/forms/FormLayout.h"

#include <QColor>
#include <QPalette>

namespace forms::qt {

// The colour that a TColor stands for: 0x00BBGGRR as it is, a system colour
// as palette has it.
QColor ToQColor(TColor color, const QPalette& palette);

} // namespace forms::qt
