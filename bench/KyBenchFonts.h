#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "KernelData.h"
#include "KyShxFilesManage.h"

// A new engine folder in the temporary folder whose "fonts" folder holds
// copies of the given font files (each under its own name), with the kernel's
// font managers started over it; gone with the object. The engine reads its
// font folder once, so a benchmark program makes at most one, before its first
// font call. `defaultTrueType`, when given, names the default TrueType file.
class BenchFontFolder
{
public:
    BenchFontFolder(std::initializer_list<std::filesystem::path> files, const char* defaultTrueType = nullptr)
    {
        namespace fs = std::filesystem;
        m_folder = fs::temp_directory_path() /
                   ("ky_bench_fonts_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(m_folder / "fonts");
        for (const fs::path& file : files) {
            std::error_code ec;
            fs::copy_file(file, m_folder / "fonts" / file.filename(), ec);
        }
        Ky::SetDllPath((m_folder.string() + "/").c_str());
        if (defaultTrueType)
            Ky::setDefaultTrueTypeFontFile(defaultTrueType);
        KernelData::get().load();
    }
    ~BenchFontFolder()
    {
        KernelData::get().release();
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    BenchFontFolder(const BenchFontFolder&) = delete;
    BenchFontFolder& operator=(const BenchFontFolder&) = delete;

    // The id of the SHX font of that name in the folder; 0 when it is not there.
    static int64_t loadShx(const char* name)
    {
        return KernelData::get().shxFilesManager->LoadShxFile(name, false, false, nullptr, nullptr);
    }

private:
    std::filesystem::path m_folder;
};

// A real SHX font of ../shared/data/fonts/shx by file name.
inline std::filesystem::path sharedShxFont(const char* name)
{
    return std::filesystem::path(KY_TEST_DATA_DIR) / "fonts/shx" / name;
}
