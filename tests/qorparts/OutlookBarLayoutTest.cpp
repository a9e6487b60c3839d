/*
 * Checks how `OutlookBarLayout::arrange` places the section buttons, the slider, the items and the
 * scroll buttons, and how `HitTest` maps points back to them. `arrange` returns a layout that
 * holds the slider and scroll-button rectangles. It also writes button, icon and text rectangles
 * back into the model's sections and items, so the tests read results from both. The fixture makes
 * three sections of five items each and selects the middle one. Tests change the model or the
 * metrics and then call `arrange` again to see the new placement.
 */
#include "qorparts/OutlookBarLayout.h"
#include "qorparts/OutlookBarModel.h"
#include "qorparts/TGXOutlookItem.h"
#include "qorparts/TGXOutlookItems.h"

#include <gtest/gtest.h>

namespace {

// A bar of 100 x 300 pixels: client (1, 1) to (98, 298), buttons 20 high, one caption line 14 high,
// 32-pixel icons, so each item takes 32 + 4 + 14 + 10 = 60 pixels.
class OutlookBarLayoutTest : public ::testing::Test
{
protected:
    OutlookBarLayoutTest()
    {
        metrics.client = QRect(1, 1, 98, 298);
        metrics.buttonHeight = 20;
        metrics.lineHeight = 14;
        for (int s = 0; s < 3; ++s) {
            TGXOutlookItems *section = model.Add();
            for (int i = 0; i < 5; ++i)
                section->Add();
        }
        // Selecting the middle section puts one button above the slider and one below it, so one
        // layout checks both placements.
        model.SelectSection(1);
    }

    OutlookBarLayout arrange() { return OutlookBarLayout::arrange(model, metrics); }
    TGXOutlookItem *item(int index) { return model.GetIcons(1)->Item(index); }

    OutlookBarModel model;
    OutlookBarLayout::Metrics metrics;
};

TEST_F(OutlookBarLayoutTest, SliderFollowsTheSelectedButtonAndLaterButtonsSitAtTheBottom)
{
    const OutlookBarLayout layout = arrange();
    EXPECT_EQ(model.GetIcons(0)->ButtonRect(), QRect(1, 1, 98, 20));
    EXPECT_EQ(model.GetIcons(1)->ButtonRect(), QRect(1, 21, 98, 20));
    // The slider takes what the three buttons leave: 298 - 3 * 20 = 238 pixels, starting under the
    // selected button at 21 + 20 = 41.
    EXPECT_EQ(layout.slider(), QRect(1, 41, 98, 238));
    EXPECT_EQ(model.GetIcons(2)->ButtonRect(), QRect(1, 279, 98, 20));
    // 238 / (14 + 32 + 10 + 12)
    EXPECT_EQ(model.Capacity(), 3);
}

TEST_F(OutlookBarLayoutTest, HiddenSectionTakesNoSpace)
{
    model.GetIcons(0)->SetVisible(false);
    const OutlookBarLayout layout = arrange();
    EXPECT_TRUE(model.GetIcons(0)->ButtonRect().isNull());
    EXPECT_EQ(model.GetIcons(1)->ButtonRect().top(), 1);
    EXPECT_EQ(layout.slider().top(), 21);
}

TEST_F(OutlookBarLayoutTest, ItemsThatDoNotFitBringTheScrollButtons)
{
    OutlookBarLayout layout = arrange();
    // The first item starts four pixels into the slider (41 + 4 = 45), and its caption box runs
    // from the icon's bottom at 85 down to 104.
    EXPECT_EQ(item(0)->IconRect(), QRect(30, 45, 40, 40));
    EXPECT_EQ(item(0)->TextRect(), QRect(QPoint(3, 85), QPoint(96, 104)));
    // Each item steps down 60 pixels, so item 2 sits at 45 + 2 * 60 = 165. Item 3 is past the
    // capacity of three and gets a null rectangle.
    EXPECT_EQ(item(2)->IconRect().top(), 165);
    EXPECT_TRUE(item(3)->IconRect().isNull());
    EXPECT_TRUE(layout.upButton().isNull());
    ASSERT_FALSE(layout.downButton().isNull());

    // Scrolling by one moves item 0 out of view and gives its slot to item 1. Items now sit above
    // the view as well as below it, so both scroll buttons show.
    model.ScrollItems(1);
    layout = arrange();
    EXPECT_TRUE(item(0)->IconRect().isNull());
    EXPECT_EQ(item(1)->IconRect().top(), 45);
    EXPECT_FALSE(layout.upButton().isNull());
    EXPECT_FALSE(layout.downButton().isNull());
}

TEST_F(OutlookBarLayoutTest, HiddenItemsAreSkipped)
{
    // A hidden item leaves no gap: item 1 takes item 0's slot at 45.
    item(0)->SetVisible(false);
    arrange();
    EXPECT_TRUE(item(0)->IconRect().isNull());
    EXPECT_EQ(item(1)->IconRect().top(), 45);
}

TEST_F(OutlookBarLayoutTest, RowStylesSpanTheWidthAndTheItemUnlessEditing)
{
    // With a row style the icon rectangle spans the client width and reaches the caption's bottom
    // at 104. With editing allowed it stops at 84, above the caption.
    metrics.frameStyle = fsRowRaised;
    arrange();
    EXPECT_EQ(item(0)->IconRect(), QRect(QPoint(1, 45), QPoint(98, 104)));
    metrics.allowEditing = true;
    arrange();
    EXPECT_EQ(item(0)->IconRect(), QRect(QPoint(1, 45), QPoint(98, 84)));
}

TEST_F(OutlookBarLayoutTest, NoItemsAreLaidOutWhileSliding)
{
    // Passing true as the third argument lays out a sliding bar, and item rectangles stay null.
    OutlookBarLayout::arrange(model, metrics, true);
    EXPECT_TRUE(item(0)->IconRect().isNull());
}

TEST_F(OutlookBarLayoutTest, HitTestNamesWhatLiesUnderThePoint)
{
    model.ScrollItems(1);
    const OutlookBarLayout layout = arrange();
    // y 10 falls in button 0 and y 290 in button 2. Items are scrolled by one, so y 60 hits item
    // 1's icon and y 95 its caption. The up and down buttons report 1 and 0. x 5 is inside the
    // slider but left of the icon, so the hit is empty.
    EXPECT_EQ(layout.HitTest(model, QPoint(50, 10)), (TGXHit { hrSection, 0 }));
    EXPECT_EQ(layout.HitTest(model, QPoint(50, 290)), (TGXHit { hrSection, 2 }));
    EXPECT_EQ(layout.HitTest(model, QPoint(50, 60)), (TGXHit { hrIcon, 1 }));
    EXPECT_EQ(layout.HitTest(model, QPoint(50, 95)), (TGXHit { hrIconText, 1 }));
    EXPECT_EQ(layout.HitTest(model, layout.upButton().center()), (TGXHit { hrButton, 1 }));
    EXPECT_EQ(layout.HitTest(model, layout.downButton().center()), (TGXHit { hrButton, 0 }));
    EXPECT_EQ(layout.HitTest(model, QPoint(5, 60)), TGXHit {});
}

// With no sections there is no slider, and hit tests return the default hit.
TEST(OutlookBarLayoutEmpty, BarWithoutSectionsHasNoSlider)
{
    OutlookBarModel model;
    OutlookBarLayout::Metrics metrics;
    metrics.client = QRect(1, 1, 98, 298);
    const OutlookBarLayout layout = OutlookBarLayout::arrange(model, metrics);
    EXPECT_TRUE(layout.slider().isNull());
    EXPECT_EQ(layout.HitTest(model, QPoint(50, 50)), TGXHit {});
}

} // namespace
