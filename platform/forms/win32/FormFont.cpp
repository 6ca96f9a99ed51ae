// The layout's DEFAULT_CHARSET is passed to CreateFontA as it stands, so it
// must be the value that <windows.h> gives its macro of that name: the
// layout's constant is read before that header defines the macro.
#include "platform/forms/FormLayout.h"

namespace {
constexpr int kLayoutDefaultCharset = DEFAULT_CHARSET;
} // namespace

#include <windows.h>

static_assert(kLayoutDefaultCharset == DEFAULT_CHARSET, "the layout's DEFAULT_CHARSET is Windows' own");

#include "platform/forms/win32/FormFont.h"

#include "platform/forms/win32/Dpi.h"

namespace forms::win32 {

HFONT CreateFormFont(const TFontDesc& description, int dpi)
{
    const auto has = [&](TFontStyle style) { return (description.Style & style) != 0 ? TRUE : FALSE; };
    return CreateFontA(ToDevicePixels(description.Height, dpi), 0, 0, 0, has(fsBold) ? FW_BOLD : FW_NORMAL,
                       has(fsItalic), has(fsUnderline), has(fsStrikeOut), static_cast<DWORD>(description.Charset),
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       description.Name != nullptr ? description.Name : "");
}

} // namespace forms::win32
