/*
 * Formats an int on the stack and returns it as text.
 */
#include "platform/text/AnsiString.h"

#include <cstdio>

AnsiString IntToStr(int value)
{
    // -2147483648 takes 11 characters, and its NUL makes 12.
    char text[12];
    const int length = std::snprintf(text, sizeof text, "%d", value);
    return AnsiString(text, static_cast<std::size_t>(length));
}
