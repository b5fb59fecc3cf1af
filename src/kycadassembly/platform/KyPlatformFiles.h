#pragma once

#include <string>

// File-system services that stand in for the Windows module, attribute and
// temporary-folder calls of the engine.
namespace KyPlatform
{
// Folder of the running executable, ending in '/'; empty when it cannot be read.
std::string ExecutableFolder();

enum class PathKind { Missing, File, Directory };

// What lies at `path`; Missing when the query fails for any reason.
PathKind QueryPath(const std::string& path);

// The system temporary folder ($TMPDIR, else /tmp), ending in '/'.
std::string SystemTempFolder();
} // namespace KyPlatform

namespace KyPlatform
{
// The font file the kernel self-test loads; empty (the test does nothing) until set.
const std::string& SystemTestFontPath();
void SetSystemTestFontPath(const std::string& path);
} // namespace KyPlatform
