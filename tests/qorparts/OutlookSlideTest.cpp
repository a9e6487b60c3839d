/*
 * Checks that `OutlookSlide` moves the buttons between the old and new section by five pixels per
 * `advance` and reports completion when the distance is reached.
 */
#include "qorparts/OutlookSlide.h"

#include <gtest/gtest.h>

namespace {

TEST(OutlookSlideTest, ButtonsBetweenTheSectionsCrossTheSliderInFivePixelSteps)
{
    OutlookSlide down;
    down.start(0, 2, 12);
    EXPECT_FALSE(down.advance());
    EXPECT_EQ(down.offsetOf(1), -5);
    EXPECT_EQ(down.offsetOf(2), -5);
    EXPECT_EQ(down.offsetOf(0), 0);
    EXPECT_EQ(down.offsetOf(3), 0);
    EXPECT_FALSE(down.advance());
    // The third step would reach -15, so it stops at the distance of -12 and returns true.
    EXPECT_TRUE(down.advance());
    EXPECT_EQ(down.offsetOf(1), -12);

    OutlookSlide up;
    up.start(3, 1, 100);
    up.advance();
    EXPECT_EQ(up.offsetOf(1), 0);
    EXPECT_EQ(up.offsetOf(2), 5);
    EXPECT_EQ(up.offsetOf(3), 5);
    up.stop();
    EXPECT_EQ(up.offsetOf(2), 0);
}

} // namespace
