#include "KyTrueTypeFontManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "KernelData.h"
#include "platform/KyDebugOutput.h"

namespace KyTTF
{
KyTrueTypeFont::KyTrueTypeFont() = default;

KyTrueTypeFont::~KyTrueTypeFont()
{
    release();
}

void KyTrueTypeFont::release()
{
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
    m_face = nullptr;
    m_library = nullptr;
}

bool KyTrueTypeFont::load(const char* path, long faceIndex)
{
    release();
    if (!path || !*path)
        return false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, faceIndex, &face) != 0) {
        FT_Done_FreeType(library);
        return false;
    }
    m_library = library;
    m_face = face;
    return true;
}

KyStringA KyTrueTypeFont::familyName() const
{
    return KyStringA(m_face ? m_face->family_name : nullptr);
}

KyTrueTypeFontManager::KyTrueTypeFontManager() = default;

KyTrueTypeFontManager::~KyTrueTypeFontManager()
{
    delete m_defaultFont;
}

bool KyTrueTypeFontManager::init()
{
    delete m_defaultFont;
    m_defaultFont = new KyTrueTypeFont();
    const KyStringA& name = Ky::getDefaultTrueTypeFontFile();
    KyStringA path;
    path.Format("%s/%s", Ky::GetShxFileDir(), name.c_str());
    if (m_defaultFont->load(path.c_str()))
        return true;
    KyStringA message;
    message.Format("error:load %s font failed", name.c_str());
    KyPlatform::OutputDebugText(message.c_str());
    return false;
}

void selfTest(const char* path)
{
    KyTrueTypeFont font;
    font.load(path);
}
} // namespace KyTTF
