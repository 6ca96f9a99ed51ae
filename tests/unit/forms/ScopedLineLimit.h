#pragma once
// Every list's line limit for the scope of a test. The limit is the whole
// process's, so it is lifted again however the test ends.

#include "platform/forms/ComboBoxTestHooks.h"

class ScopedLineLimit {
public:
    explicit ScopedLineLimit(int lines) { forms::SetComboBoxLineLimit(lines); }
    ~ScopedLineLimit() { forms::SetComboBoxLineLimit(-1); }
    ScopedLineLimit(const ScopedLineLimit&) = delete;
    ScopedLineLimit& operator=(const ScopedLineLimit&) = delete;
};
