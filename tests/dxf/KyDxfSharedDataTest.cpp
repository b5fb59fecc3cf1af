#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "KyDxfTestSupport.h"

namespace
{
// The DXF material beside the project; "" when it is absent.
std::string sharedDxfFolder()
{
    const std::string data = sharedDataFolder();
    if (data.empty())
        return "";
    const std::string folder = data + "/dxf";
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec) ? folder : "";
}

// Every file of the DXF material, relative to its folder, in name order.
std::vector<std::string> sharedDxfFiles()
{
    std::vector<std::string> files;
    const std::string folder = sharedDxfFolder();
    if (folder.empty())
        return files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file(ec))
            files.push_back(std::filesystem::relative(entry.path(), folder, ec).string());
    std::sort(files.begin(), files.end());
    return files;
}

// The files that are not text DXF: binary DXF, other formats, and files whose
// first group is not a section.
bool sharedDxfIsRefused(const std::string& file)
{
    static const std::set<std::string> kRefusedNames = {"XRECORD_0.bin", "XRECORD_1.bin", "XRECORD_2.bin",
                                                        "PLOTFILE.plt",  "dynblks.zip",   "flange.png",
                                                        "flange.svg"};
    const std::string name = std::filesystem::path(file).filename().string();
    if (kRefusedNames.count(name))
        return true;
    std::string head(22, '\0');
    FILE* stream = std::fopen((sharedDxfFolder() + "/" + file).c_str(), "rb");
    if (!stream)
        return false;
    const size_t got = std::fread(&head[0], 1, head.size(), stream);
    std::fclose(stream);
    return got == head.size() && head.compare(0, 18, "AutoCAD Binary DXF") == 0;
}

std::string sharedDxfTestName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = std::to_string(info.index) + "_" + info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
} // namespace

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

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DxfSharedData);
INSTANTIATE_TEST_SUITE_P(Files, DxfSharedData, ::testing::ValuesIn(sharedDxfFiles()), sharedDxfTestName);
