/*
 * Runs the plug-in's DXF reader over a shared folder of DXF files from elsewhere, one test
 * instance per file that sharedDxfFiles lists. Each file either reads with status 0 or is refused
 * with status 3 and leaves model space empty. Files that read are also written back, and the
 * written file is scanned for non-finite reals. A separate test pins the counts of files and
 * refused files, so a change in the material shows up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "KyDxfSharedData.h"
#include "KyDxfTestSupport.h"

class DxfSharedData : public DxfReadTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_F(DxfReadTest, TheSharedDxfMaterialIsThere)
{
    if (sharedDxfFolder().empty())
        GTEST_SKIP() << "no DXF material beside the project (../shared/data/dxf): its files are not read";
    const std::vector<std::string> files = sharedDxfFiles();
    EXPECT_EQ(files.size(), 313u);
    EXPECT_EQ(std::count_if(files.begin(), files.end(), sharedDxfIsRefused), 12);
    EXPECT_NE(std::find(files.begin(), files.end(), "ezdxf-integration/recover01.dxf"), files.end());
}

TEST_P(DxfSharedData, ReadsIntoANewDrawingOrIsRefused)
{
    const std::string path = sharedDxfFolder() + "/" + GetParam();
    // sharedDxfIsRefused decides the expected status: 3 for a file it names as refused, 0 for
    // every other file.
    const int expected = sharedDxfIsRefused(GetParam()) ? 3 : 0;
    EXPECT_EQ(KyDxfOpt().readDxfFile(database.get(), path.c_str()), expected);
    if (expected == 3) {
        EXPECT_TRUE(entitiesOf().empty());
    }
}

// Whatever a drawing from elsewhere held, the DXF written from it holds only
// finite numbers where DXF keeps reals.
TEST_P(DxfSharedData, WrittenBackHoldsOnlyFiniteReals)
{
    if (sharedDxfIsRefused(GetParam()))
        GTEST_SKIP() << "not a text DXF file";
    const std::string path = sharedDxfFolder() + "/" + GetParam();
    ASSERT_EQ(KyDxfOpt().readDxfFile(database.get(), path.c_str()), 0);
    const std::string written = scratch.file("written.dxf");
    ASSERT_EQ(KyDxfOpt().writeDxfFile(database.get(), written.c_str()), 0);
    EXPECT_EQ(dxfNonFiniteReals(written), KyDxfPairs{});
}

// The file list can be empty, and this stops gtest from failing a parameterized suite that then
// has no instances.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DxfSharedData);
INSTANTIATE_TEST_SUITE_P(Files, DxfSharedData, ::testing::ValuesIn(sharedDxfFiles()), sharedDxfTestName);
