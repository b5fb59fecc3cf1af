#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "KernelData.h"
#include "KyShxFilesManage.h"
#include "KyTrueTypeFontManager.h"

// The real fonts of ../shared/data and of the Debian font packages.
inline std::string sharedShxFont(const char* name)
{
    return (std::filesystem::path(KY_TEST_DATA_DIR) / "fonts/shx" / name).string();
}
inline const char* const kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A temporary engine folder whose font folder holds copies of the given font
// files, made the engine's folder, with the font managers started; removed
// with the managers released at the end.
class BenchFontFolder
{
public:
    BenchFontFolder(const std::string& prefix, std::initializer_list<std::string> fontFiles,
                    const char* defaultTrueType = nullptr)
    {
        namespace fs = std::filesystem;
        m_folder = fs::temp_directory_path() /
                   (prefix + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(m_folder / "fonts");
        std::error_code ec;
        for (const std::string& file : fontFiles)
            fs::copy_file(file, m_folder / "fonts" / fs::path(file).filename(), ec);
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

    // Loads an SHX font of the folder; its id, or 0.
    int64_t loadShx(const char* name) const
    {
        return KernelData::get().shxFilesManager->LoadShxFile(name, false, false, nullptr, nullptr);
    }

private:
    std::filesystem::path m_folder;
};
