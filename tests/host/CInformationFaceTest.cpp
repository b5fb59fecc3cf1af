/*
 * Checks the progress-bar and tip-text state object: setting a range clears the position and
 * derives a display range of at most 45 steps, display positions scale down from real positions by
 * truncation, and RetSet returns to a hidden one-step bar with an empty tip.
 */
#include <gtest/gtest.h>

#include "CInformationFace.h"

TEST(CInformationFace, RangeScalesToAtMostFortyFiveDisplaySteps)
{
    struct
    {
        uint32_t range;
        uint32_t displayRange;
        uint32_t position;
        uint32_t displayPosition;
    } const cases[] = {
        {0, 1, 0, 0},   {44, 44, 30, 30}, {45, 45, 45, 45}, {90, 45, 3, 1},
        {90, 45, 90, 45}, {1000, 45, 999, 44},
    };
    // Every case follows position × displayRange / range, truncated: range 90 at position 3 gives
    // 3 × 45 / 90 = 1.5, so 1, and range 1000 at 999 gives 44.955, so 44. A range of 0 still shows
    // one step.
    for (const auto& c : cases) {
        CInformationFace face;
        // Setting a nonzero position first shows that setting the range clears it.
        face.SetProgressBarPos(5);
        face.SetProgressBarRange(c.range);
        EXPECT_EQ(face.GetProgressBarRange(), c.range);
        EXPECT_EQ(face.GetShowProgressBarRange(), c.displayRange) << c.range;
        EXPECT_EQ(face.GetProgressBarPos(), 0u) << c.range;
        EXPECT_EQ(face.GetShowProgressBarPos(), 0u) << c.range;
        face.SetProgressBarPos(c.position);
        EXPECT_EQ(face.GetShowProgressBarPos(), c.displayPosition) << c.range << " at " << c.position;
    }
}

TEST(CInformationFace, StepsTruncateAndResetLeavesOneStep)
{
    CInformationFace face;
    EXPECT_EQ(face.GetProgressBarRange(), 10u);
    EXPECT_EQ(face.GetShowProgressBarRange(), 10u);
    face.SetProgressBarRange(100);
    for (int i = 0; i < 90; ++i)
        face.StepProgressBar();
    EXPECT_EQ(face.GetProgressBarPos(), 90u);
    EXPECT_EQ(face.GetShowProgressBarPos(), 40u);   // 90 x 0.45 = 40.5

    face.ShowProgressBar(1);
    face.SetTipInfo("reading");
    EXPECT_STREQ(face.GetTipInfo().c_str(), "reading");
    face.RetSet();
    EXPECT_EQ(face.GetProgressBarRange(), 1u);
    EXPECT_EQ(face.GetShowProgressBarRange(), 1u);
    EXPECT_EQ(face.GetShowProgressBarPos(), 0u);
    EXPECT_EQ(face.IsShowProgressBar(), 0);
    EXPECT_STREQ(face.GetTipInfo().c_str(), "");
    face.SetTipInfo(nullptr);
    EXPECT_STREQ(face.GetTipInfo().c_str(), "");
}
