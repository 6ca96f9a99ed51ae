// The closed list shows the label of every realistic mode whole, in the
// window's own font and style: drawn in the layout's list and in a list wide
// enough for any label, the text looks the same.
#include "TopLevelWindow.h"

#include "platform/display/memory/MemoryDisplay.h"
#include "platform/forms/TApplication.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <cstdlib>
#include <memory>

using display::ScopedDisplayBackend;
using display::memory::MemoryDisplay;

namespace {

// The list's pixels within its text field, drawn at the given width.
QImage textField(QComboBox& comboBox, int width)
{
    comboBox.resize(width, comboBox.height());
    QStyleOptionComboBox option;
    option.initFrom(&comboBox);
    const QRect field =
        comboBox.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &comboBox);
    return comboBox.grab().toImage().copy(field);
}

TEST(WholeLabels, EveryRealisticModesLabelFitsTheClosedList)
{
    // From the smallest mode to the widest labels: five digits to a side
    // never come, four digits on both sides and three-digit rates do.
    MemoryDisplay display{{{640, 480, 32, 60},
                           {1024, 768, 32, 60},
                           {1920, 1080, 32, 60},
                           {2560, 1440, 32, 144},
                           {3440, 1440, 32, 144},
                           {3840, 2160, 32, 240},
                           {5120, 2880, 32, 60},
                           {7680, 4320, 32, 120},
                           {1920, 1080, 32, 360}},
                          MemoryDisplay::Mode{1024, 768, 32, 60}};
    ScopedDisplayBackend guard{display};
    TForm1 form(Application);
    auto* comboBox = TopLevelWindow("Form1")->findChild<QComboBox*>("ComboBox1");
    ASSERT_NE(comboBox, nullptr);
    const int layoutWidth = comboBox->width();
    ASSERT_EQ(layoutWidth, 177);

    for (int line = 0; line < comboBox->count(); ++line) {
        const QString label = comboBox->itemText(line);
        SCOPED_TRACE(label.toStdString());
        comboBox->setCurrentIndex(line);
        const QImage inLayout = textField(*comboBox, layoutWidth);
        const QImage wide = textField(*comboBox, 3 * layoutWidth).copy(inLayout.rect());
        comboBox->resize(layoutWidth, comboBox->height());

        EXPECT_EQ(inLayout, wide) << "the label is cut short";
        EXPECT_LE(comboBox->fontMetrics().horizontalAdvance(label), inLayout.width());
        // Where a folder is named, the label of the widest mode is kept there.
        if (const char* folder = std::getenv("WHOLE_LABELS_PICTURES"); folder != nullptr && label.startsWith("7680"))
            comboBox->grab().save(QString::fromUtf8(folder) + "/widest-label.png");
    }
}

} // namespace
