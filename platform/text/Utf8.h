#pragma once
// How text is read as UTF-8 where a byte of it must not be taken for what it
// is not: in a desktop entry, on a terminal, in JSON.

#include <cstddef>
#include <string_view>

namespace unicode {

// The length of the well-formed UTF-8 sequence of two to four bytes that text
// starts with, after Unicode's table of well-formed byte sequences; 0 when it
// starts with none, such as an ASCII byte, a stray continuation byte, an
// overlong form, a surrogate or a lead byte cut short.
std::size_t Utf8SequenceLength(std::string_view text);

// True when sequence is one of U+0080 to U+009F, the C1 controls, which a
// terminal may act on as it does on their 8-bit bytes.
bool IsC1Control(std::string_view sequence);

} // namespace unicode
