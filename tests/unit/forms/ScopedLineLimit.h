#pragma once
// Every list's line limit for the scope of a test. The limit is the whole
// process's, so it is lifted again however the test ends.

#include "platform/forms/TComboBox.h"

class ScopedLineLimit {
public:
    explicit ScopedLineLimit(int lines) { TComboBox::setLineLimit(lines); }
    ~ScopedLineLimit() { TComboBox::setLineLimit(-1); }
    ScopedLineLimit(const ScopedLineLimit&) = delete;
    ScopedLineLimit& operator=(const ScopedLineLimit&) = delete;
};
