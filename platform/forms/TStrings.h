#pragma once

#include "platform/text/AnsiString.h"

// A list of lines, such as the lines of a list control.
class TStrings {
public:
    virtual ~TStrings() = default;
    virtual int Count() const = 0;
    // Removes every line.
    virtual void Clear() = 0;
    // Appends a line and returns its index. Raises EOutOfResources
    // ("Unable to insert a line") when the list refuses it.
    virtual int Add(const AnsiString& line) = 0;
    // The text of line index; empty text for an index that is no line.
    virtual AnsiString Strings(int index) const = 0;
};
