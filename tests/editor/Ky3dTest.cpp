#include <gtest/gtest.h>

#include "Ky3d.h"

namespace
{
TEST(ThreeDimensionalSwitch, TheGuardDrawsIn2dAndPutsTheAddModeBackWithTheFlag)
{
    EXPECT_EQ(Ky3d::_ky_iStaticAddOpt, 1);
    for (bool was3d : {false, true}) {
        Ky3d::_ky_is3D = was3d;
        Ky3d::_ky_iStaticAddOpt = was3d ? 2 : 1;
        {
            Ky3d::KyTempSet3dVariablerStatus guard{KcDbObjectId()};
            EXPECT_FALSE(Ky3d::_ky_is3D);
            EXPECT_EQ(Ky3d::_ky_iStaticAddOpt, 1);
        }
        EXPECT_EQ(Ky3d::_ky_is3D, was3d);
        EXPECT_EQ(Ky3d::_ky_iStaticAddOpt, was3d ? 2 : 1);
    }
    Ky3d::_ky_is3D = false;
    Ky3d::_ky_iStaticAddOpt = 1;
}
} // namespace
