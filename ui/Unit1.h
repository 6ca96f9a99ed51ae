#pragma once

#include "platform/forms/TButton.h"
#include "platform/forms/TComboBox.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TLabel.h"

// The main window: the list of display modes and the button that changes to
// the picked one.
class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* Owner);

    TLabel* const Label1 = find<TLabel>("Label1");
    TComboBox* const ComboBox1 = find<TComboBox>("ComboBox1");
    TButton* const Button1 = find<TButton>("Button1");

    void Button1Click(TObject* Sender);

    // Fills ComboBox1 with every mode the display offers, in its order, and
    // selects the last line that matches the mode in force.
    void ListDisplayModes();
    // Tests the mode of the selected line and, if the test succeeds, sets and stores it.
    void ChangeToSelectedMode();

    static const FormLayout Layout;
};

extern TForm1* Form1;
