/*
 * Gives tests a private temporary folder, made with mkdtemp and removed along with its contents on
 * destruction, plus reading a whole file and finding the shared test data.
 */
#include "KyTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kytest-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so afterwards pattern holds the created folder's
    // name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder");
    m_path = pattern + "/";
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

void ScratchFolder::write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(file(name), std::ios::binary);
    out << bytes;
}

std::string fileContents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string sharedDataFolder()
{
    std::error_code ec;
    // Returns empty when the folder is missing or checking it fails.
    return std::filesystem::is_directory(KY_TEST_DATA_DIR, ec) ? std::string(KY_TEST_DATA_DIR) + "/" : std::string();
}
