/*
 * Checks that addRet sets the notInside, inside or ignored flag for states 0, 1 and -1, leaves all
 * flags clear for other states, and that isOne follows the inside flag.
 */
#include <gtest/gtest.h>

#include "KyWindowsSelectResult.h"

namespace
{
struct StateCase
{
    int state;
    uint8_t notInside, inside, ignored;
};

TEST(WindowsSelectResult, EachStateSetsItsOwnFlagAndOtherValuesAreIgnored)
{
    const StateCase cases[] = {
        {0, 1, 0, 0}, {1, 0, 1, 0}, {-1, 0, 0, 1}, {2, 0, 0, 0}, {-2, 0, 0, 0},
    };
    for (const StateCase& c : cases) {
        KyWindowsSelectResult r;
        r.addRet(c.state);
        EXPECT_EQ(r.m_notInside, c.notInside) << c.state;
        EXPECT_EQ(r.m_inside, c.inside) << c.state;
        EXPECT_EQ(r.m_ignored, c.ignored) << c.state;
        EXPECT_EQ(r.isOne(), c.inside != 0) << c.state;
    }
}

// Reads the flags as consecutive bytes starting at m_notInside, so this test depends on their
// declared order. A repeated state leaves its flag at 1.
TEST(WindowsSelectResult, FlagsAccumulateInTheirOrder)
{
    KyWindowsSelectResult r;
    r.addRet(-1);
    r.addRet(1);
    r.addRet(1);
    const uint8_t* bytes = &r.m_notInside;
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_TRUE(r.isOne());
}
} // namespace
