#include "platform/forms/qt/ComboBoxStrings.h"

#include "platform/forms/Exception.h"
#include "platform/forms/qt/TextConversion.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace forms::qt {

int ComboBoxStrings::lineLimit = -1;

namespace {

// The role under which addItem keeps a line's data: here, its exact bytes.
constexpr int kExactBytesRole = Qt::UserRole;

} // namespace

int ComboBoxStrings::Count() const
{
    return comboBox_.count();
}

void ComboBoxStrings::Clear()
{
    comboBox_.clear();
}

int ComboBoxStrings::Add(const AnsiString& line)
{
    const int before = comboBox_.count();
    const bool full = (lineLimit >= 0 && before >= lineLimit) || before >= comboBox_.maxCount();
    if (!full) {
        // The toolkit selects the first line put into an empty list; the
        // framework's list leaves the selection alone, so it is put back, with
        // the signals of that passing selection kept quiet.
        const QSignalBlocker quiet(comboBox_);
        const int selected = comboBox_.currentIndex();
        comboBox_.addItem(ToQString(line), QByteArray(line.data(), static_cast<qsizetype>(line.size())));
        if (comboBox_.currentIndex() != selected)
            comboBox_.setCurrentIndex(selected);
    }
    if (comboBox_.count() != before + 1)
        throw EOutOfResources("Unable to insert a line");
    return before;
}

AnsiString ComboBoxStrings::Strings(int index) const
{
    if (index < 0 || index >= comboBox_.count())
        return {};
    const QVariant bytes = comboBox_.itemData(index, kExactBytesRole);
    if (!bytes.isValid())
        return ToAnsiString(comboBox_.itemText(index));
    const QByteArray line = bytes.toByteArray();
    return AnsiString(line.constData(), static_cast<std::size_t>(line.size()));
}

} // namespace forms::qt
