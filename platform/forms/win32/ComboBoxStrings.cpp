/*
 * Keeps a combo box's lines twice, in the control and in lines_. Add offers a line to the control
 * first and copies it only once accepted, so an index means the same line in both. Strings answers
 * from the copy, and refill sends it to a new window.
 */
#include "platform/forms/win32/ComboBoxStrings.h"

#include "platform/forms/Exception.h"
#include "platform/forms/win32/ControlNative.h"

namespace forms::win32 {

int ComboBoxStrings::lineLimit = -1;

int ComboBoxStrings::Count() const
{
    return static_cast<int>(SendMessageA(comboBox_.handle, CB_GETCOUNT, 0, 0));
}

void ComboBoxStrings::Clear()
{
    SendMessageA(comboBox_.handle, CB_RESETCONTENT, 0, 0);
    lines_.clear();
}

int ComboBoxStrings::addToControl(const AnsiString& line)
{
    // With lineLimit 2, the third line stops here, and Add throws as if the control had refused
    // it.
    if (lineLimit >= 0 && Count() >= lineLimit)
        return CB_ERR;
    return static_cast<int>(SendMessageA(comboBox_.handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())));
}

int ComboBoxStrings::Add(const AnsiString& line)
{
    // CB_ERR or CB_ERRSPACE: the control refused the line.
    const int index = addToControl(line);
    if (index < 0)
        throw EOutOfResources("Unable to insert a line");
    // The control never sorts, so a new line is the last.
    lines_.push_back(line);
    return index;
}

AnsiString ComboBoxStrings::Strings(int index) const
{
    // The index must exist in both lists; -1, for one, gives an empty string.
    if (index < 0 || index >= Count() || static_cast<std::size_t>(index) >= lines_.size())
        return {};
    return lines_[static_cast<std::size_t>(index)];
}

void ComboBoxStrings::refill()
{
    // This appends, so the control must be empty or its lines appear twice; lineLimit is not
    // applied again.
    for (const AnsiString& line : lines_)
        SendMessageA(comboBox_.handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

} // namespace forms::win32
