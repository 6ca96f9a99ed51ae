/*
 * Shows a fixed-size window whose drop-down list holds one label for each mode the display
 * reports, and changes the display to the picked one. The constructor fills the list; a click,
 * bound in Layout, passes the selected line's text to ChangeToLabelledMode. That text is the only
 * link from a line to its mode, as no records are kept.
 */
#include "ui/Unit1.h"

#include "modes/ModeChange.h"
#include "modes/ModeInForce.h"
#include "modes/ModeLabel.h"
#include "platform/display/DisplaySettings.h"

TForm1* Form1 = nullptr;

// clang-format off
const FormLayout TForm1::Layout = {
    .Form = {
        .Name = "Form1",
        .Left = 192,
        .Top = 107,
        .ClientWidth = 290,
        .ClientHeight = 82,
        .Caption = "Change Resolution",
        .BorderStyle = TBorderStyle::bsSingle,
        .BorderIcons = biSystemMenu | biMinimize,
        .Position = TPosition::poScreenCenter,
        .Color = clBtnFace,
        .Font = {.Name = "MS Sans Serif", .Height = -11, .Charset = DEFAULT_CHARSET, .Color = clWindowText, .Style = 0},
        .Scaled = false,
        .PixelsPerInch = 96,
        .TextHeight = 13,
        .OldCreateOrder = false,
    },
    .Controls = {
        {.Class = ControlClass::TLabel, .Name = "Label1", .Left = 8, .Top = 8, .Width = 73, .Height = 17,
         .Caption = "Resolution", .Alignment = TAlignment::taRightJustify, .AutoSize = false,
         .FocusControl = "ComboBox1"},
        {.Class = ControlClass::TComboBox, .Name = "ComboBox1", .Left = 88, .Top = 8, .Width = 177, .Height = 21,
         .Style = TComboBoxStyle::csDropDownList, .ItemHeight = 13, .Sorted = false, .TabOrder = 0},
        {.Class = ControlClass::TButton, .Name = "Button1", .Left = 144, .Top = 40, .Width = 121, .Height = 33,
         .Caption = "Change", .TabOrder = 1, .OnClick = Handler(&TForm1::Button1Click)},
    },
};
// clang-format on

TForm1::TForm1(TComponent* Owner)
    : TForm(Owner, Layout)
{
    // The control pointers are initialised before this body runs, so ComboBox1 can be used here.
    ListDisplayModes();
}

void TForm1::Button1Click(TObject*)
{
    ChangeToSelectedMode();
}

void TForm1::ListDisplayModes()
{
    DEVMODEA record{};
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &record);
    const ModeInForce current(record);

    record = {};
    DWORD modeNumber = 0;
    int lineCounter = 0;
    ComboBox1->Items->Clear();
    while (EnumDisplaySettingsA(nullptr, modeNumber++, &record)) {
        ComboBox1->Items->Add(FormatModeLabel(record));
        if (current.matches(record))
            ComboBox1->SetItemIndex(lineCounter);
        // Equals the index of the line just added only because the list was cleared first and
        // Layout leaves it unsorted.
        ++lineCounter;
        record = {};
    }
}

void TForm1::ChangeToSelectedMode()
{
    ChangeToLabelledMode([this] { return ComboBox1->Items->Strings(ComboBox1->ItemIndex()); });
}
