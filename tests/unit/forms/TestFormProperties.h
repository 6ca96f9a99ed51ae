#pragma once
// The form of a test's own layout: a single-border window at the top left
// corner, captioned with its name, in the main window's colour and font.
// Tests change the few properties they are about.

#include "platform/forms/FormLayout.h"

inline FormProperties TestFormProperties(const char* name, int clientWidth, int clientHeight)
{
    // clang-format off
    return {.Name = name, .Left = 0, .Top = 0, .ClientWidth = clientWidth, .ClientHeight = clientHeight,
            .Caption = name, .BorderStyle = TBorderStyle::bsSingle, .BorderIcons = biSystemMenu,
            .Position = TPosition::poDesigned, .Color = clBtnFace,
            .Font = {.Name = "MS Sans Serif", .Height = -11, .Charset = DEFAULT_CHARSET, .Color = clWindowText, .Style = 0},
            .Scaled = false, .PixelsPerInch = 96, .TextHeight = 13, .OldCreateOrder = false};
    // clang-format on
}
