// The SHX font manager's fonts and tables (KyShxFilesManage, declared in
// arxinc/KyShxFilesManage.h): Init builds the question-mark fallback glyph and
// loads the default font and big font; LoadShxFile opens a font once per
// lower-case file name from the font folder (a default font, when that
// folder has none, from the engine's own), or registers the default font in
// its place; the fixed height, width, space-width and code-page tables of some
// well-known fonts are filled in the constructor. Decoding and measuring text
// in a font pair is in KyShxFilesManageText.cpp.
// Invariants: font ids are KyShxFile addresses, valid until Clear, Init or the
// manager's end. The manager owns every font it loaded; an entry marked
// `replaced` points at a default font and is not deleted through it, and the
// unopened stand-in font (m_emptyFont) lives as long as the manager. A name
// that failed stays cached, so a font file is tried once per Init. One thread
// (the host's) at a time.
#include "KyShxFilesManage.h"

#include <cstdlib>
#include <cstring>

#include "KernelData.h"
#include "KyDebugText.h"
#include "KyFileUtils.h"
#include "KyFontsGeneration.h"
#include "platform/KyPlatformFiles.h"

const char* const KyShxFilesManage::kDefSamplexTxtShx = "simplex.shx";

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

// Values of the fixed tables; a negative value is not listed.
struct FontTableRow
{
    const char* name;
    double height;
    double width;
    double spaceWidth;
    int codePage;
};
constexpr double kUnlisted = -1.0;
const FontTableRow kFontTable[] = {
    {"gbcbig.shx", 92, 134, 0.95, 39},
    {"gbcbig0.shx", 96.5, 128.5, 0.9, 0},
    {"intecad.shx", 9, 19.962, 0.4, 0},
    {"wlc-c.shx", 96, 130, kUnlisted, 0},
    {"txt.shx", kUnlisted, kUnlisted, 1.0, 0},
    {"hztxt.shx", kUnlisted, kUnlisted, 0.5, 39},
    {"@extfont2.shx", kUnlisted, kUnlisted, kUnlisted, 38},
    {"bigfont.shx", kUnlisted, kUnlisted, kUnlisted, 38},
    {"chineset.shx", kUnlisted, kUnlisted, kUnlisted, 41},
    {"extfont.shx", kUnlisted, kUnlisted, kUnlisted, 38},
    {"extfont2.shx", kUnlisted, kUnlisted, kUnlisted, 38},
    {"whgdtxt.shx", kUnlisted, kUnlisted, kUnlisted, 40},
    {"whgtxt.shx", kUnlisted, kUnlisted, kUnlisted, 40},
    {"whtgtxt.shx", kUnlisted, kUnlisted, kUnlisted, 40},
    {"whtmtxt.shx", kUnlisted, kUnlisted, kUnlisted, 40},
};
constexpr double kDefaultSpaceWidth = 0.5;

// The question mark drawn for characters that no font has: a shape-font shape
// with an empty name.
const unsigned char kFallbackShape[] = {
    0x00, 0x02, 0x0E, 0x03, 0x02, 0x0E, 0x08, 0xFD, 0xF4, 0x0E, 0x04, 0x02, 0x54, 0x01, 0x12, 0x10, 0x1E, 0x1C, 0x1A,
    0x1C, 0x02, 0x1C, 0x01, 0x1C, 0x02, 0x30, 0x0E, 0x03, 0x02, 0x0E, 0x08, 0xF9, 0xFA, 0x0E, 0x04, 0x02, 0x00,
};
constexpr uint16_t kFallbackCode = 63;
constexpr double kFallbackScale = 2.0;
constexpr double kFallbackHeight = 12.0;
constexpr double kFallbackRealWidth = 6.0;
// The fallback glyph before Init.
constexpr double kUnbuiltFallbackAdvance = 10.0;
constexpr double kUnbuiltFallbackHeight = 10.0;

// The lower-case file-name part of a path.
KyStringA fileKey(const KyStringA& path)
{
    return KyT::AnalyzeFileName(path, true).MakeLower();
}

char* heapCopy(const KyStringA& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}
} // namespace

KyShxFilesManage::KyShxFilesManage()
{
    for (const FontTableRow& row : kFontTable) {
        if (row.height != kUnlisted)
            m_heights[row.name] = row.height;
        if (row.width != kUnlisted)
            m_widths[row.name] = row.width;
        if (row.spaceWidth != kUnlisted)
            m_spaceWidths[row.name] = row.spaceWidth;
        if (row.codePage != 0)
            m_codePages[row.name] = row.codePage;
    }
    m_emptyFont = new KyShxFile(0);
    m_fallback.advance = kUnbuiltFallbackAdvance;
    m_fallback.height = kUnbuiltFallbackHeight;
}

KyShxFilesManage::~KyShxFilesManage()
{
    Clear();
    delete m_emptyFont;
}

void KyShxFilesManage::Clear()
{
    KyFontsGeneration::advance();
    for (auto& entry : m_files)
        if (!entry.second.replaced && entry.second.font != m_emptyFont)
            delete entry.second.font;
    m_files.clear();
    // Back to the metrics of a manager that was never started, so a cleared
    // manager measures as a new one does.
    KyShxFile::FrreShxData(m_fallback);
    m_fallback = KyShxFile::stuShxData{};
    m_fallback.advance = kUnbuiltFallbackAdvance;
    m_fallback.height = kUnbuiltFallbackHeight;
    m_defaultFont = nullptr;
    m_defaultBigFont = nullptr;
    m_simplexId = 0;
    m_simplexFailed = false;
}

bool KyShxFilesManage::Init()
{
    Clear();
    m_simplexId = 0;

    KyShxFile shapeRunner(0);
    unsigned char bytes[KyShxFile::kShapeBufferLen] = {};
    std::memcpy(bytes, kFallbackShape, sizeof(kFallbackShape));
    const KyShxFile::stuShxIndex entry{kFallbackCode, uint16_t(sizeof(kFallbackShape)), 0};
    KyShxFile::stuShxPline* strokes = nullptr;
    double advance = 0.0;
    shapeRunner.RealGenShape(bytes, entry, advance, false, kFallbackScale, KyShxFile::kShapeFont, strokes, nullptr,
                             nullptr);
    m_fallback.advance = advance;
    m_fallback.plines = strokes;
    m_fallback.height = kFallbackHeight;
    m_fallback.realWidth = kFallbackRealWidth;
    m_fallback.left = 0.0;
    m_fallback.top = 0.0;

    const struct
    {
        const char* name;
        bool isBig;
        KyShxFile** font;
    } defaults[] = {{GetDefTxtShx(), false, &m_defaultFont}, {GetDefBigTxtShx(), true, &m_defaultBigFont}};
    for (const auto& font : defaults) {
        const KyStringA name(font.name);
        const int64_t id = LoadShxFile(name.c_str(), font.isBig, false, nullptr, &KernelData::countLoadStep);
        if (id == kInvalidShxId) {
            KyStringA message;
            message.Format("加载%s字型文件失败!", name.c_str());
            KyT::Bug(message.c_str());
            *font.font = m_emptyFont;
        } else {
            *font.font = fontOf(id);
        }
    }
    return true;
}

KyStringA KyShxFilesManage::ProcShxFileName(const char* name)
{
    KyStringA result(name);
    if (result.empty())
        return result;
    const size_t dot = result.find_last_of('.');
    if (dot == KyStringA::npos || dot + 1 == result.size() || result.find('/', dot) != KyStringA::npos)
        result += ".shx";
    return result;
}

KyShxFile* KyShxFilesManage::defaultFor(bool isBig) const
{
    KyShxFile* font = isBig ? m_defaultBigFont : m_defaultFont;
    // Before Init the defaults are not loaded: an unopened font stands for them.
    return font ? font : m_emptyFont;
}

int64_t KyShxFilesManage::LoadShxFile(const char* name, bool isBig, bool substitute, char** message,
                                      void (*done)(int))
{
    KyStringA fileName = ProcShxFileName(name).MakeLower();
    if (fileName.empty()) {
        if (done)
            done(-2);
        return kInvalidShxId;
    }
    fileName = KyT::AnalyzeFileName(fileName, true);
    if (message)
        *message = nullptr;
    KyStringA path;
    path.Format("%s/%s", Ky::GetShxFileDir(), fileName.c_str());
    const KyStringA key = fileKey(path);

    auto cached = m_files.find(key);
    if (cached != m_files.end()) {
        if (done)
            done(0);
        return idOf(cached->second.font);
    }

    KyStringA report;
    auto* font = new KyShxFile(CodePageFormShxFileName(key));
    ShxFileEntry entry{font, false};
    if (!openFontFile(*font, path, key)) {
        if (substitute) {
            delete font;
            entry = ShxFileEntry{defaultFor(isBig), true};
            report.Format("\n replace [%s] with [%s]", key.c_str(), isBig ? GetDefBigTxtShx() : GetDefTxtShx());
            KyT::Bug(report.c_str());
        }
    }
    m_files.emplace(key, entry);
    // A name that stood for the default font may now stand for its own.
    KyFontsGeneration::advance();
    if (done)
        done(0);
    if (message && !report.empty())
        *message = heapCopy(report);
    return idOf(entry.font);
}

bool KyShxFilesManage::openFontFile(KyShxFile& font, const KyStringA& path, const KyStringA& key)
{
    if (font.Open(KyStringA(KyPlatform::ResolvePathIgnoringCase(path))))
        return true;
    // The engine folder ships the default font and the default big font. A
    // host that names a font folder of its own (its drawings' fonts) may have
    // neither there, and its texts would all be question marks.
    if (key != fileKey(ProcShxFileName(GetDefTxtShx())) && key != fileKey(ProcShxFileName(GetDefBigTxtShx())))
        return false;
    KyStringA shipped;
    shipped.Format("%s%s/%s", Ky::GetDllPath(), KernelData::kEngineFontFolderName, key.c_str());
    return shipped != path && font.Open(KyStringA(KyPlatform::ResolvePathIgnoringCase(shipped)));
}

int64_t KyShxFilesManage::GetIdForShxFileName(const KyStringA& name, bool* replaced, bool isBig,
                                              bool useDefault) const
{
    const KyStringA fileName = ProcShxFileName(name.c_str());
    if (!fileName.empty()) {
        auto found = m_files.find(fileKey(fileName));
        if (found != m_files.end()) {
            if (replaced)
                *replaced = found->second.replaced;
            return idOf(found->second.font);
        }
    }
    if (!useDefault)
        return kInvalidShxId;
    return idOf(isBig ? m_defaultBigFont : m_defaultFont);
}

void KyShxFilesManage::AddShxFile(const KyStringA& name, KyShxFile* font, bool isBig)
{
    const KyStringA key = fileKey(name);
    if (m_files.count(key))
        return;
    m_files.emplace(key, font ? ShxFileEntry{font, false} : ShxFileEntry{defaultFor(isBig), true});
    KyFontsGeneration::advance();
}

bool KyShxFilesManage::SetDefaultText(const KyStringA& name, bool load)
{
    if (load) {
        const int64_t id = LoadShxFile(name.c_str(), false, false, nullptr, nullptr);
        if (id == kInvalidShxId) {
            KyT::Bug("SetDefaultText failed");
            return false;
        }
        m_defaultFont = fontOf(id);
    }
    defaultTextName() = name;
    KyFontsGeneration::advance();
    return true;
}

bool KyShxFilesManage::SetDefaultBigText(const KyStringA& name, bool load)
{
    if (load) {
        const int64_t id = LoadShxFile(name.c_str(), false, false, nullptr, nullptr);
        if (id == kInvalidShxId)
            return false;
        m_defaultBigFont = fontOf(id);
    }
    defaultBigTextName() = name;
    KyFontsGeneration::advance();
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

int64_t KyShxFilesManage::GetDefSamplexTxtShx()
{
    if (m_simplexId != kInvalidShxId || m_simplexFailed)
        return m_simplexId;
    m_simplexId = LoadShxFile(kDefSamplexTxtShx, false, false, nullptr, nullptr);
    m_simplexFailed = m_simplexId == kInvalidShxId;
    return m_simplexId;
}

bool KyShxFilesManage::isDefSamplexTxtShx(int64_t id) const
{
    return id != kInvalidShxId && id == m_simplexId;
}

void KyShxFilesManage::GetLoadFailedShxFile(std::vector<KyStringA>& names) const
{
    for (const auto& entry : m_files)
        if (entry.second.replaced)
            names.push_back(entry.first);
}

KyStringA KyShxFilesManage::GetShxFileName(int64_t id) const
{
    return id ? fontOf(id)->GetFileName() : KyStringA();
}

bool KyShxFilesManage::GetShxFileFormat(int64_t id, KyShxFile::ShxFileFormat& format)
{
    if (!id) {
        format = KyShxFile::kShapeFont;
        return false;
    }
    format = fontOf(id)->GetShxFileFormat();
    return true;
}

void KyShxFilesManage::GetShxFileParam(int64_t id, double& above, double& below, double& spaceWidth) const
{
    const KyShxFile* font = id ? fontOf(id) : defaultFor(false);
    above = font->GetAscend();
    below = font->GetDescend();
    spaceWidth = font->GetSpaceWidth();
}

int KyShxFilesManage::GetShxFileHeight(const KyStringA& name, double& value) const
{
    value = 1.0;
    auto found = m_heights.find(name);
    if (found == m_heights.end())
        return 0;
    value = found->second;
    return 1;
}

int KyShxFilesManage::GetShxFileWidth(const KyStringA& name, double& value) const
{
    value = 1.0;
    auto found = m_widths.find(name);
    if (found == m_widths.end())
        return 0;
    value = found->second;
    return 1;
}

int KyShxFilesManage::GetShxFileSpaceWidth(const KyStringA& name, double& value) const
{
    value = kDefaultSpaceWidth;
    auto found = m_spaceWidths.find(name);
    if (found != m_spaceWidths.end())
        value = found->second;
    return 1;
}

int KyShxFilesManage::CodePageFormShxFileName(const KyStringA& name) const
{
    auto found = m_codePages.find(name);
    return found == m_codePages.end() ? 0 : found->second;
}

KcGeMatrix2d KyShxFilesManage::GetMat(int64_t mainId, int64_t bigId, unsigned short code) const
{
    const KyShxFile* font = isDoubleByteCode(code) ? bigFont(bigId) : mainFont(mainId);
    return font ? font->GetMat(code) : KcGeMatrix2d::kIdentity;
}

double KyShxFilesManage::GetScale(int64_t mainId, int64_t bigId, unsigned short code) const
{
    const KyShxFile* font = isDoubleByteCode(code) ? bigFont(bigId) : mainFont(mainId);
    return font ? font->GetScale(code) : 1.0;
}

bool KyShxFilesManage::GetQwmFormSymbolName(int64_t id, KyStringA name, unsigned short& code) const
{
    return id && fontOf(id)->GetQwmFormSymbolName(name, code);
}

bool KyShxFilesManage::isHaveQwm(int64_t id, unsigned short code) const
{
    return id && fontOf(id)->isHaveQwm(code);
}

void KyShxFilesManage::NetworkLoadShxFile(const char*, bool, const std::function<void(bool)>& done)
{
    if (done)
        done(false);
}

bool KyShxFilesManage::isAlreadyNetworkLoaded(const char* name) const
{
    const KyStringA fileName = ProcShxFileName(name);
    return fileName.empty() || m_networkLoaded.count(fileKey(fileName)) != 0;
}

void KyShxFilesManage::FindShxFile(KyStringA, std::vector<KyStringA>&) {}
