#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A scratch folder for the benchmark files, removed at exit.
struct BenchFolder
{
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kybench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern + "/";
    }
    ~BenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + name; }
    std::string path;
};

// The process's one scratch folder.
inline const BenchFolder& folder()
{
    static BenchFolder f;
    return f;
}
