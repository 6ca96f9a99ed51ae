#pragma once
// <windows.h> for the Win32 forms layer's own .cpp files. It defines
// DEFAULT_CHARSET as a macro, which would rewrite the layout's constant of
// that name in the framework headers that come after it; the two have the
// same value (FormFont.cpp checks), so the macro goes.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef DEFAULT_CHARSET
