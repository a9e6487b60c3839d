/*
 * Checks how `OutlookBarModel` keeps its selected section, selected item and top item consistent
 * when sections or items are added, deleted, hidden or selected. It also checks which changes emit
 * `selectionChanged`. Sections are `TGXOutlookItems` owned by the model and reached by index
 * through `GetIcons`. Items are reached by index through `Item`. The fixture helper names sections
 * "S<n>" and items "I<n>", so tests can follow an item by its caption after indices shift.
 */
#include "qorparts/OutlookBarModel.h"
#include "qorparts/TGXOutlookItem.h"
#include "qorparts/TGXOutlookItems.h"

#include <gtest/gtest.h>

namespace {

class OutlookBarModelTest : public ::testing::Test
{
protected:
    // Sections "S0".."S<n-1>", each with the given number of items.
    void addSections(int sections, int items = 0)
    {
        for (int s = 0; s < sections; ++s) {
            TGXOutlookItems *section = model.Add();
            section->SetCaption(QStringLiteral("S%1").arg(s));
            for (int i = 0; i < items; ++i)
                section->Add()->SetCaption(QStringLiteral("I%1").arg(i));
        }
    }

    OutlookBarModel model;
};

TEST_F(OutlookBarModelTest, FirstSectionAddedBecomesSelected)
{
    // An empty model has no selection (-1), and the first `Add` selects section 0.
    EXPECT_EQ(model.SelectedButton(), -1);
    addSections(2);
    EXPECT_EQ(model.SelectedButton(), 0);
    EXPECT_EQ(model.GetIcons(1)->Index(), 1);
}

// One deletion scenario: the selection before, the section deleted, and the expected section and
// item selection afterwards.
struct DeleteCase
{
    const char *label;
    int selectedBefore;
    int deleted;
    int selectedAfter;
    int selectedItemAfter;
};

// Lets gtest print a failing case by its label instead of its bytes.
void PrintTo(const DeleteCase &c, std::ostream *os)
{
    *os << c.label;
}

class OutlookBarDelete : public OutlookBarModelTest, public ::testing::WithParamInterface<DeleteCase>
{
};

// Item 1 is selected first so each case shows whether the item selection survives the deletion.
TEST_P(OutlookBarDelete, KeepsTheSelectionOnTheSameSection)
{
    const DeleteCase &c = GetParam();
    addSections(4, 3);
    model.SelectSection(c.selectedBefore);
    model.SetSelectedItem(1);

    model.Delete(c.deleted);

    EXPECT_EQ(model.SelectedButton(), c.selectedAfter);
    EXPECT_EQ(model.SelectedItem(), c.selectedItemAfter);
}

// "before": section 2 is selected and 0 is deleted, so the selection shifts to 1 and item 1 stays
// selected. Deleting the selected section keeps its index but clears the item selection. Deleting
// the last selected section falls back to 2. Indices 4 and -1 are out of range and change nothing.
INSTANTIATE_TEST_SUITE_P(Sections, OutlookBarDelete,
    ::testing::Values(DeleteCase { "selected", 2, 2, 2, -1 }, DeleteCase { "before", 2, 0, 1, 1 },
        DeleteCase { "after", 1, 3, 1, 1 }, DeleteCase { "selectedLast", 3, 3, 2, -1 },
        DeleteCase { "outOfRange", 1, 4, 1, 1 }, DeleteCase { "negative", 1, -1, 1, 1 }),
    [](const auto &row) { return std::string(row.param.label); });

TEST_F(OutlookBarModelTest, DeletingEverySectionLeavesNoSelection)
{
    addSections(2);
    model.Delete(1);
    model.Delete(0);
    EXPECT_EQ(model.SelectedButton(), -1);
    addSections(1);
    model.Clear();
    EXPECT_EQ(model.GetCount(), 0);
    EXPECT_EQ(model.SelectedButton(), -1);
}

TEST_F(OutlookBarModelTest, HidingTheSelectedSectionSelectsThePreviousVisibleOrElseTheNext)
{
    addSections(4);
    // With section 1 hidden, neighbour and count queries skip it: 0 and 2 are adjacent, and three
    // sections are visible.
    model.GetIcons(1)->SetVisible(false);
    EXPECT_EQ(model.GetVisibleCount(), 3);
    EXPECT_EQ(model.GetNextSection(0), 2);
    EXPECT_EQ(model.GetPriorSection(2), 0);
    EXPECT_EQ(model.GetVisibleAfter(0), 2);

    model.SelectSection(2);
    int changed = 0;
    QObject::connect(&model, &OutlookBarModel::selectionChanged, [&] { ++changed; });
    // Hiding the selected section 2 moves the selection to the previous visible section, 0, and
    // emits exactly one signal.
    model.GetIcons(2)->SetVisible(false);
    EXPECT_EQ(model.SelectedButton(), 0);
    EXPECT_EQ(changed, 1);

    // Section 0 has no visible section before it, so the selection moves forward to 3. Once all
    // are hidden it becomes -1.
    model.GetIcons(0)->SetVisible(false);
    EXPECT_EQ(model.SelectedButton(), 3);
    model.GetIcons(3)->SetVisible(false);
    EXPECT_EQ(model.SelectedButton(), -1);
    EXPECT_EQ(model.GetVisibleCount(), 0);

    model.GetIcons(1)->SetVisible(true);
    EXPECT_EQ(model.GetVisibleCount(), 1);
}

TEST_F(OutlookBarModelTest, SelectedItemIsScrolledIntoView)
{
    addSections(1, 10);
    // With capacity 3, selecting item 5 scrolls so that it is the last one shown: top = 5 - 3 + 1
    // = 3. Item 4 lies in 3..5, so the top stays. Item 1 is above the view and becomes the top.
    model.SetCapacity(3);
    int changed = 0;
    QObject::connect(&model, &OutlookBarModel::selectionChanged, [&] { ++changed; });

    model.SetSelectedItem(5);
    EXPECT_EQ(model.SelectedItem(), 5);
    EXPECT_EQ(model.TopItem(), 3);
    model.SetSelectedItem(4); // already in view
    EXPECT_EQ(model.TopItem(), 3);
    model.SetSelectedItem(1);
    EXPECT_EQ(model.TopItem(), 1);
    EXPECT_EQ(changed, 3);

    // Reselecting the same item and selecting past the end are both ignored and emit no signal.
    model.SetSelectedItem(1);  // the same item
    model.SetSelectedItem(10); // past the last
    EXPECT_EQ(model.SelectedItem(), 1);
    EXPECT_EQ(changed, 3);

    model.GetIcons(0)->Item(7)->SetVisible(false);
    // A hidden item cannot be selected, and trying clears the selection to -1.
    model.SetSelectedItem(7);
    EXPECT_EQ(model.SelectedItem(), -1);
}

TEST_F(OutlookBarModelTest, SelectingASectionResetsItemAndScroll)
{
    addSections(2, 10);
    model.SetCapacity(2);
    model.SetSelectedItem(6);
    // Changing section clears the item selection and scrolls back to the top.
    model.SelectSection(1);
    EXPECT_EQ(model.SelectedItem(), -1);
    EXPECT_EQ(model.TopItem(), 0);
}

TEST_F(OutlookBarModelTest, DeletingAnItemKeepsTheSelectionOnTheSameItem)
{
    addSections(1, 5);
    TGXOutlookItems *section = model.GetIcons(0);
    model.SetSelectedItem(3);
    // Deleting an item before the selected one shifts the selection down by one, so it stays on
    // "I3". Deleting the selected item clears it, and an out-of-range index deletes nothing.
    section->Delete(1);
    EXPECT_EQ(model.SelectedItem(), 2);
    EXPECT_EQ(section->Item(2)->Caption(), QStringLiteral("I3"));
    section->Delete(2);
    EXPECT_EQ(model.SelectedItem(), -1);
    section->Delete(9);
    EXPECT_EQ(section->Count(), 3);
}

TEST_F(OutlookBarModelTest, SectionsCopyAndSwapTheirItems)
{
    addSections(2, 3);
    TGXOutlookItems *first = model.GetIcons(0);
    first->Item(0)->SetImageIndex(4);
    first->Swap(0, 2);
    EXPECT_EQ(first->Item(0)->Caption(), QStringLiteral("I2"));
    EXPECT_EQ(first->Item(2)->ImageIndex(), 4);

    // `SetIcons` copies the whole section, its caption and its swapped items with their image
    // index, into index 1.
    model.SetIcons(1, *first);
    const TGXOutlookItems *second = model.GetIcons(1);
    EXPECT_EQ(second->Caption(), QStringLiteral("S0"));
    ASSERT_EQ(second->Count(), 3);
    EXPECT_EQ(second->Item(2)->Caption(), QStringLiteral("I0"));
    EXPECT_EQ(second->Item(2)->ImageIndex(), 4);
}

} // namespace
