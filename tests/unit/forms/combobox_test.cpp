// The lines and the selection of a drop-down list.
#include "ScopedLineLimit.h"
#include "TestFormProperties.h"
#include "TopLevelWindow.h"

#include "platform/forms/TComboBox.h"
#include "platform/forms/TForm.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>

#include <climits>
#include <memory>
#include <vector>

namespace {

// A form with one list, named as the main window's is.
FormLayout listLayout(const char* formName)
{
    // clang-format off
    return {.Form = TestFormProperties(formName, 200, 40),
            .Controls = {{.Class = ControlClass::TComboBox, .Name = "ComboBox1", .Left = 8, .Top = 8, .Width = 177,
                          .Height = 21, .Style = TComboBoxStyle::csDropDownList, .TabOrder = 0}}};
    // clang-format on
}

// The list's widget in the window of the form named formName.
QComboBox* nativeList(const char* formName)
{
    // A missing window and a missing list both come back as null, so callers assert on the result
    // before they use it.
    QWidget* window = TopLevelWindow(formName);
    return window != nullptr ? window->findChild<QComboBox*>("ComboBox1") : nullptr;
}

// A form with an empty list, seen from both sides: through TComboBox, as the program uses it, and
// through the toolkit's widget beneath it.
class ComboBoxLines : public testing::Test {
protected:
    void SetUp() override
    {
        native = nativeList("ListForm");
        ASSERT_NE(native, nullptr);
        // Connected once the form is built, so the record starts empty and holds the selection
        // changes a test causes, in order.
        QObject::connect(native, &QComboBox::currentIndexChanged,
                         [this](int index) { selectionSignals.push_back(index); });
    }

    // Reads the lines back through the same interface that added them, so that a comparison covers
    // the whole way in and out.
    std::vector<AnsiString> lines() const
    {
        std::vector<AnsiString> lines;
        for (int i = 0; i < list->Items->Count(); ++i)
            lines.push_back(list->Items->Strings(i));
        return lines;
    }

    // The order of these members matters: list is looked up in form, which must already be built.
    // The form owns the list; the pointers are only borrowed.
    TForm form{nullptr, listLayout("ListForm")};
    TComboBox* list = form.find<TComboBox>("ComboBox1");
    QComboBox* native = nullptr;
    std::vector<int> selectionSignals;
};

TEST_F(ComboBoxLines, AddAppendsInOrderReturnsTheNewIndexAndSelectsNothing)
{
    EXPECT_EQ(list->Items->Add("800x600, 32 Bits, 60 Hz"), 0);
    EXPECT_EQ(list->Items->Add("640x480, 32 Bits, 60 Hz"), 1);
    EXPECT_EQ(list->Items->Add("1024x768, 32 Bits, 60 Hz"), 2);
    EXPECT_EQ(list->Items->Add("1024x768, 32 Bits, 60 Hz"), 3);

    EXPECT_EQ(lines(), (std::vector<AnsiString>{"800x600, 32 Bits, 60 Hz", "640x480, 32 Bits, 60 Hz",
                                                "1024x768, 32 Bits, 60 Hz", "1024x768, 32 Bits, 60 Hz"}))
        << "never sorted, duplicates kept";
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(native->currentIndex(), -1);
    // A plain QComboBox makes the first line added to an empty list the current one. Here adding
    // must neither select nor signal, not even for a moment.
    EXPECT_TRUE(selectionSignals.empty());
}

TEST_F(ComboBoxLines, StringsGivesBackTheExactBytesAndEmptyTextForAnyIndexThatIsNoLine)
{
    // The second line holds the bytes FC and DF, which are not valid UTF-8 and would be lost in a
    // plain conversion to the toolkit's text and back. The last line is empty but still a line.
    const std::vector<AnsiString> added{"plain", "Gr\xFC\xDF (not UTF-8)", "caf\xC3\xA9", ""};
    for (const AnsiString& line : added)
        list->Items->Add(line);

    EXPECT_EQ(lines(), added);
    for (const int index : {-1, 4, 5, 1000, INT_MIN, INT_MAX})
        EXPECT_EQ(list->Items->Strings(index), "") << "index " << index;
}

TEST_F(ComboBoxLines, ClearRemovesEveryLineAndTheSelection)
{
    list->Items->Add("a");
    list->Items->Add("b");
    // Gives Clear a selection to remove; without it the check for -1 would hold from the start.
    list->SetItemIndex(1);

    list->Items->Clear();

    EXPECT_EQ(list->Items->Count(), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->Items->Strings(0), "");
}

TEST_F(ComboBoxLines, SettingTheItemIndexSelectsAndWritingTheSameIndexDoesNothing)
{
    for (const char* line : {"a", "b", "c"})
        list->Items->Add(line);

    list->SetItemIndex(2);
    list->SetItemIndex(2);
    list->SetItemIndex(0);
    list->SetItemIndex(0);
    EXPECT_EQ(list->ItemIndex(), 0);
    list->SetItemIndex(-1);
    list->SetItemIndex(-1);
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(1);
    list->SetItemIndex(3);
    EXPECT_EQ(list->ItemIndex(), -1) << "an index that is no line selects nothing";
    list->SetItemIndex(99);

    // One signal for each real change: 2, 0, -1 and 1 are each reported once though the first
    // three were written twice, 3 is reported as -1, and 99 not at all because nothing was
    // selected by then.
    EXPECT_EQ(selectionSignals, (std::vector<int>{2, 0, -1, 1, -1}));
}

struct OpenedListCase {
    const char* name;
    int lines;
    int shown;
};

class OpenedList : public ComboBoxLines, public testing::WithParamInterface<OpenedListCase> {};

TEST_P(OpenedList, ShowsUpToEightLinesAndScrollsBeyond)
{
    for (int i = 0; i < GetParam().lines; ++i)
        list->Items->Add("line " + std::to_string(i));
    list->SetItemIndex(0);
    // The form is shown first so that the list opens from a visible window with a real layout.
    form.Show();

    native->showPopup();
    const QAbstractItemView* view = native->view();
    // Whole rows that fit the open list, by integer division. It is measured before hidePopup,
    // while the popup has its opened size.
    const int shown = view->viewport()->height() / view->sizeHintForRow(0);
    native->hidePopup();

    EXPECT_EQ(list->DropDownCount(), 8);
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(OpenedList, OpenedList,
                         testing::Values(OpenedListCase{"few", 3, 3}, OpenedListCase{"eight", 8, 8},
                                         OpenedListCase{"many", 40, 8}),
                         [](const testing::TestParamInfo<OpenedListCase>& info) { return info.param.name; });

struct ItemHeightCase {
    const char* name;
    int itemHeight;
};

// Not built on ComboBoxLines, whose form has a fixed layout: the item height must be in the layout
// before the form is made from it.
class OpenedListRows : public testing::TestWithParam<ItemHeightCase> {};

TEST_P(OpenedListRows, AreAsTallAsTheLayoutsItemHeight)
{
    const int itemHeight = GetParam().itemHeight;
    FormLayout layout = listLayout("RowsForm");
    layout.Controls[0].ItemHeight = itemHeight;
    TForm form(nullptr, layout);
    auto* list = form.find<TComboBox>("ComboBox1");
    for (int i = 0; i < 12; ++i)
        list->Items->Add("1024x768, 32 Bits, " + std::to_string(60 + i) + " Hz");
    list->SetItemIndex(3);
    QComboBox* native = nativeList("RowsForm");
    ASSERT_NE(native, nullptr);
    form.Show();

    native->showPopup();
    const QAbstractItemView* view = native->view();
    std::vector<int> rowHeights;
    std::vector<int> drawnHeights;
    // The first row, the selected one and the last of twelve. With eight rows in view, the first
    // and the last are never both visible, so scrolled-out rows are measured as well.
    for (const int row : {0, 3, 11}) {
        rowHeights.push_back(view->sizeHintForRow(row));
        drawnHeights.push_back(view->visualRect(view->model()->index(row, 0)).height());
    }
    const int shown = view->viewport()->height() / itemHeight;
    native->hidePopup();

    // Parentheses, not braces: three copies of itemHeight, one for each row measured.
    EXPECT_EQ(rowHeights, std::vector<int>(3, itemHeight));
    EXPECT_EQ(drawnHeights, std::vector<int>(3, itemHeight));
    EXPECT_EQ(shown, 8) << "eight lines of that height, then it scrolls";
    EXPECT_EQ(list->ItemHeight(), itemHeight);
}

TEST_F(ComboBoxLines, AnItemHeightThatIsNotPositiveIsIgnored)
{
    list->Items->Add("a");
    // A height set at run time, to be told apart from whatever the layout gave. The two writes
    // that follow must leave it both in the property and in the drawn rows.
    list->SetItemHeight(20);

    list->SetItemHeight(0);
    list->SetItemHeight(-5);

    EXPECT_EQ(list->ItemHeight(), 20);
    EXPECT_EQ(native->view()->sizeHintForRow(0), 20);
}

INSTANTIATE_TEST_SUITE_P(OpenedListRows, OpenedListRows,
                         testing::Values(ItemHeightCase{"the_main_windows", 13}, ItemHeightCase{"taller", 24},
                                         ItemHeightCase{"shorter", 10}),
                         [](const testing::TestParamInfo<ItemHeightCase>& info) { return info.param.name; });

struct LimitCase {
    const char* name;
    int limit;
    int accepted; // lines that Add takes before it refuses one; -1: it refuses none
};

class ComboBoxLineLimit : public ComboBoxLines, public testing::WithParamInterface<LimitCase> {};

TEST_P(ComboBoxLineLimit, AddRaisesOutOfResourcesWhenTheListRefusesALineAndKeepsTheList)
{
    const LimitCase& c = GetParam();
    // Lifts the limit on leaving the test, also when an assertion or an exception ends it early.
    const ScopedLineLimit limit(c.limit);
    constexpr int kTries = 20;

    // Declared outside the try block because the handler needs it. With a limit of 3, the adds at
    // 0, 1 and 2 succeed and the fourth raises while added is still 3.
    int added = 0;
    try {
        for (; added < kTries; ++added)
            EXPECT_EQ(list->Items->Add("line " + std::to_string(added)), added);
        // Reached only when all twenty lines were taken, which is right for the case without a
        // limit alone.
        EXPECT_EQ(c.accepted, -1) << "nothing was refused";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), "Unable to insert a line");
        EXPECT_EQ(added, c.accepted);
    }

    // The refused line leaves no trace, and the lines before it stay.
    EXPECT_EQ(list->Items->Count(), c.accepted < 0 ? kTries : c.accepted);
    EXPECT_EQ(list->ItemIndex(), -1);
}

INSTANTIATE_TEST_SUITE_P(ComboBoxLineLimit, ComboBoxLineLimit,
                         testing::Values(LimitCase{"refuses_every_line", 0, 0}, LimitCase{"takes_three", 3, 3},
                                         LimitCase{"no_limit", -1, -1}),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

TEST(ComboBoxLimit, AppliesToEveryList)
{
    const ScopedLineLimit limit(1);
    // Both forms may bear the same name here because nothing looks up their windows by it;
    // TopLevelWindow would report a failure.
    TForm first(nullptr, listLayout("ListForm"));
    TForm second(nullptr, listLayout("ListForm"));

    first.find<TComboBox>("ComboBox1")->Items->Add("one");
    EXPECT_THROW(first.find<TComboBox>("ComboBox1")->Items->Add("two"), EOutOfResources);
    second.find<TComboBox>("ComboBox1")->Items->Add("one");
    EXPECT_THROW(second.find<TComboBox>("ComboBox1")->Items->Add("two"), EOutOfResources);
    // Lifting the limit reaches lists that already exist. The index 1 also shows that the refused
    // "two" was not kept.
    forms::SetComboBoxLineLimit(-1);
    EXPECT_EQ(first.find<TComboBox>("ComboBox1")->Items->Add("two"), 1);
}

} // namespace
