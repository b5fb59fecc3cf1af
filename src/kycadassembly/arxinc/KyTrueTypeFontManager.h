#pragma once

#include "KyExport.h"
#include "KyStringA.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace KyTTF
{
// One TrueType or OpenType face opened through FreeType.
class KYCAD_API KyTrueTypeFont
{
public:
    KyTrueTypeFont();
    ~KyTrueTypeFont();
    KyTrueTypeFont(const KyTrueTypeFont&) = delete;
    KyTrueTypeFont& operator=(const KyTrueTypeFont&) = delete;

    // Opens face `faceIndex` of the file; false, holding nothing, when it cannot be opened.
    bool load(const char* path, long faceIndex = 0);
    bool isLoaded() const { return m_face != nullptr; }
    // The face's family name, or "" when nothing is loaded.
    KyStringA familyName() const;

private:
    void release();

    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_face = nullptr;
};

// The TrueType font manager: holds the default TrueType font of the engine.
class KYCAD_API KyTrueTypeFontManager
{
public:
    KyTrueTypeFontManager();
    ~KyTrueTypeFontManager();
    KyTrueTypeFontManager(const KyTrueTypeFontManager&) = delete;
    KyTrueTypeFontManager& operator=(const KyTrueTypeFontManager&) = delete;

    // Creates the default font and loads Ky::getDefaultTrueTypeFontFile from the
    // font folder; false, after "error:load <name> font failed" on the debugger
    // output, when it cannot be loaded.
    bool init();

    // lifetime: until the manager is destroyed or init runs again.
    const KyTrueTypeFont* defaultFont() const { return m_defaultFont; }

private:
    KyTrueTypeFont* m_defaultFont = nullptr;
};

// Loads the system test face into a temporary font object and discards it;
// every failure is ignored.
KYCAD_API void selfTest(const char* path);
} // namespace KyTTF
