#include "KyShxFilesManage.h"

#include <cstdio>
#include <cstring>

#include "KernelData.h"
#include "platform/KyDebugOutput.h"

namespace
{
KyStringA& defaultTextName()
{
    static KyStringA name("txt.shx");
    return name;
}

KyStringA& defaultBigTextName()
{
    static KyStringA name("hztxt.shx");
    return name;
}

// A name without an extension (no '.', or nothing or a folder after the last
// one) gets ".shx".
KyStringA completedName(const KyStringA& name)
{
    const int32_t dot = int32_t(name.find_last_of('.'));
    if (name.empty())
        return name;
    if (dot < 0 || dot + 1 == int32_t(name.size()) || name.find('/', size_t(dot)) != KyStringA::npos)
        return name + ".shx";
    return name;
}

// A space that no font has: its advance and the glyph height it is measured in.
constexpr double kMissingSpaceAdvance = 5.0;
constexpr double kMissingSpaceHeight = 10.0;

// An escape of the text and what the SHX lookup reads in its place.
struct UnicodeEscape
{
    const char* escape;
    const char* replacement;
};
const UnicodeEscape kUnicodeEscapes[] = {
    {"\\U+00D7", ">"},
    {"\\U+008C", ""},
    {"\\U+008D", ""},
    {"\\U+2160", "\xA2\xF1"},
    {"\\U+201C", "\xA1\xB0"},
    {"\\U+201D", "\xA1\xB1"},
};
// Every escape above is this long.
constexpr size_t kUnicodeEscapeLength = 7;

KyStringA cacheKey(const KyStringA& name)
{
    KyStringA key(name);
    const int32_t slash = int32_t(key.find_last_of("/\\"));
    if (slash >= 0)
        key = key.Mid(slash + 1);
    return key.MakeLower();
}
} // namespace

KyShxFilesManage::KyShxFilesManage() = default;

KyShxFilesManage::~KyShxFilesManage()
{
    Clear();
}

void KyShxFilesManage::Clear()
{
    m_files.clear();
}

bool KyShxFilesManage::openFontFile(const KyStringA& name)
{
    if (name.empty())
        return false;
    const KyStringA key = cacheKey(name);
    auto found = m_files.find(key);
    if (found != m_files.end())
        return found->second;

    KyStringA path;
    path.Format("%s/%s", Ky::GetShxFileDir(), name.c_str());
    bool opened = false;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        opened = std::fgetc(file) != EOF;
        std::fclose(file);
    }
    m_files[key] = opened;
    return opened;
}

bool KyShxFilesManage::Init()
{
    Clear();
    for (const KyStringA* name : {&defaultTextName(), &defaultBigTextName()}) {
        if (openFontFile(*name))
            continue;
        KyStringA message;
        message.Format("load shx font %s failed, the built-in fallback is used", name->c_str());
        KyPlatform::OutputDebugText(message.c_str());
    }
    return true;
}

bool KyShxFilesManage::SetDefaultText(const KyStringA& name, bool load)
{
    if (load && !openFontFile(name)) {
        KyPlatform::OutputDebugText("SetDefaultText failed");
        return false;
    }
    defaultTextName() = name;
    return true;
}

bool KyShxFilesManage::SetDefaultBigText(const KyStringA& name, bool load)
{
    if (load && !openFontFile(name))
        return false;
    defaultBigTextName() = name;
    return true;
}

const char* KyShxFilesManage::GetDefTxtShx()
{
    return defaultTextName().c_str();
}

const char* KyShxFilesManage::GetDefBigTxtShx()
{
    return defaultBigTextName().c_str();
}

bool KyShxFilesManage::IsLoaded(const KyStringA& name) const
{
    auto found = m_files.find(cacheKey(name));
    return found != m_files.end() && found->second;
}

int64_t KyShxFilesManage::loadedId(const KyStringA& key) const
{
    auto found = m_files.find(key);
    if (found == m_files.end() || !found->second)
        return kInvalidShxId;
    // The entry stays where it is until Clear: its address names the font.
    return int64_t(reinterpret_cast<intptr_t>(&found->second));
}

int64_t KyShxFilesManage::GetIdForShxFileName(const KyStringA& name, bool* replaced, bool isBig,
                                              bool useDefault) const
{
    const KyStringA completed = completedName(name);
    if (const int64_t id = completed.empty() ? kInvalidShxId : loadedId(cacheKey(completed))) {
        if (replaced)
            *replaced = false;
        return id;
    }
    if (!useDefault)
        return kInvalidShxId;
    return loadedId(cacheKey(isBig ? defaultBigTextName() : defaultTextName()));
}

void KyShxFilesManage::GetShxFileParam(int64_t, double& above, double& below, double& spaceWidth) const
{
    above = kDefaultAbove;
    below = kDefaultBelow;
    spaceWidth = kDefaultSpaceWidth;
}

double KyShxFilesManage::ComputeShxTextWidth(const char* text, int64_t, int64_t, double height, double widthFactor,
                                             bool trim) const
{
    if (!text)
        return 0.0;
    const size_t length = std::strlen(text);
    const double spaceWidth = kMissingSpaceAdvance * height / kMissingSpaceHeight * widthFactor;
    double width = 0.0;
    for (size_t i = 0; i < length; ++i) {
        // A trimmed last character counts to its drawn extent: a space draws nothing.
        if (text[i] == ' ' && !(trim && i + 1 == length))
            width += spaceWidth;
    }
    return width;
}

KyStringA KyShxFilesManage::ProcUnicode(const KyStringA& text, int)
{
    KyStringA result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const UnicodeEscape* match = nullptr;
        if (text[i] == '\\' && text.size() - i >= kUnicodeEscapeLength) {
            for (const UnicodeEscape& candidate : kUnicodeEscapes) {
                if (text.compare(i, kUnicodeEscapeLength, candidate.escape) == 0) {
                    match = &candidate;
                    break;
                }
            }
        }
        if (match) {
            result += match->replacement;
            i += kUnicodeEscapeLength;
        } else {
            result += text[i];
            ++i;
        }
    }
    return result;
}
