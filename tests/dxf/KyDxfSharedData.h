#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KyTestSupport.h"

// The DXF material beside the project (../shared/data/dxf) as the DXF tests
// walk it.

// The DXF material beside the project; "" when it is absent.
inline std::string sharedDxfFolder()
{
    const std::string data = sharedDataFolder();
    if (data.empty())
        return "";
    const std::string folder = data + "/dxf";
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec) ? folder : "";
}

// Every file of the DXF material, relative to its folder, in name order.
inline std::vector<std::string> sharedDxfFiles()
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
inline bool sharedDxfIsRefused(const std::string& file)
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

inline std::string sharedDxfTestName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = std::to_string(info.index) + "_" + info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
