#pragma once

#include <string>

// The framework's 8-bit text. Equality is exact, byte for byte.
using AnsiString = std::string;

// value in decimal, as "%d" writes it.
AnsiString IntToStr(int value);
