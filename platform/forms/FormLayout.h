#pragma once
// A form's layout as data, the way a form resource holds it: the form's own
// properties, then one row per control. TForm builds the window from it.

#include <cstdint>
#include <vector>

class TForm;
class TObject;

// An event handler: a member function of the form, bound to the form at construction.
using TNotifyMethod = void (TForm::*)(TObject* Sender);

// Turns a handler of a form class into the form's handler type.
template <class Form>
constexpr TNotifyMethod Handler(void (Form::*method)(TObject*))
{
    return static_cast<TNotifyMethod>(method);
}

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };

enum TBorderIcon : unsigned { biSystemMenu = 1u, biMinimize = 2u, biMaximize = 4u, biHelp = 8u };
using TBorderIcons = unsigned;

enum class TPosition { poDesigned, poScreenCenter };

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

enum class TComboBoxStyle { csDropDown, csDropDownList };

// Colours: 0x00BBGGRR, or a system colour.
using TColor = std::uint32_t;
inline constexpr TColor clBtnFace = 0xFF00000Fu;
inline constexpr TColor clWindowText = 0xFF000008u;

inline constexpr int DEFAULT_CHARSET = 1;

// The bits of TFontDesc::Style.
enum TFontStyle : unsigned { fsBold = 1u, fsItalic = 2u, fsUnderline = 4u, fsStrikeOut = 8u };

struct TFontDesc {
    const char* Name;
    int Height; // negative: the character height in pixels
    int Charset;
    TColor Color;
    unsigned Style; // TFontStyle bits; 0: regular
};

struct FormProperties {
    const char* Name;
    int Left;
    int Top;
    int ClientWidth;
    int ClientHeight;
    const char* Caption;
    TBorderStyle BorderStyle;
    TBorderIcons BorderIcons;
    TPosition Position;
    TColor Color;
    TFontDesc Font;
    bool Scaled;
    int PixelsPerInch;
    int TextHeight;
    bool OldCreateOrder;
};

enum class ControlClass { TLabel, TComboBox, TButton };

struct ControlProperties {
    ControlClass Class;
    const char* Name;
    int Left;
    int Top;
    int Width;
    int Height;
    const char* Caption = "";
    TAlignment Alignment = TAlignment::taLeftJustify;  // TLabel
    bool AutoSize = true;                              // TLabel
    const char* FocusControl = nullptr;                // TLabel: the name of the control it labels
    TComboBoxStyle Style = TComboBoxStyle::csDropDown; // TComboBox
    int ItemHeight = 13;                               // TComboBox
    bool Sorted = false;                               // TComboBox
    int TabOrder = -1;                                 // -1: the control takes no focus
    TNotifyMethod OnClick = nullptr;                   // TButton
};

struct FormLayout {
    FormProperties Form;
    std::vector<ControlProperties> Controls;
};
