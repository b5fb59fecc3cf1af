/*
 * Holds process-wide settings read from kycad_ini.json in the library folder, behind a
 * mutex-guarded singleton that an installed factory may build. readIni loads the text and hands it
 * to initSet. initSet parses it with RapidJSON and copies the recognised keys of the "dwg" object
 * into members, into the readOptions bit mask, and into global setters of Ky and the SHX manager.
 * getDwgReadContent and getKyCADFileExName then serve the stored values.
 */
#include "KyInIData.h"

#include <cstdlib>
#include <mutex>

#include <rapidjson/document.h>

#include "KernelData.h"
#include "KyFileUtils.h"
#include "KyShxFilesManage.h"
#include "platform/KyDebugOutput.h"

KyInIData* KyInIData::s_pInstance = nullptr;

namespace
{
std::mutex g_singletonMutex;

// A function-local static, so the factory exists on first use whatever the order of static
// initialisation; callers touch it only under g_singletonMutex.
KyInIData::Factory& installedFactory()
{
    static KyInIData::Factory factory;
    return factory;
}

void destroyAtExit()
{
    KyInIData::destroyInstance();
}

// The caller must hold g_singletonMutex. An empty factory, or one that returns null, falls back to
// plain new. The atexit hook is registered once per process, even when the instance is destroyed
// and created again.
KyInIData* createLocked()
{
    KyInIData* made = installedFactory() ? installedFactory()() : nullptr;
    if (!made)
        made = new KyInIData();
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(destroyAtExit); });
    return made;
}

using JsonValue = rapidjson::Value;

// Each reader applies the key only when its value has the expected JSON type.
bool readBool(const JsonValue& dwg, const char* key, bool& out)
{
    auto it = dwg.FindMember(key);
    if (it == dwg.MemberEnd() || !it->value.IsBool())
        return false;
    out = it->value.GetBool();
    return true;
}

bool readInt(const JsonValue& dwg, const char* key, int32_t& out)
{
    auto it = dwg.FindMember(key);
    if (it == dwg.MemberEnd() || !it->value.IsInt())
        return false;
    out = it->value.GetInt();
    return true;
}

bool readString(const JsonValue& dwg, const char* key, std::string& out)
{
    auto it = dwg.FindMember(key);
    if (it == dwg.MemberEnd() || !it->value.IsString())
        return false;
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

void setBit(uint32_t& word, uint32_t bit, bool on)
{
    // Example: word 0x10 with bit 0x20 gives 0x30 when on and stays 0x10 when off.
    word = on ? (word | bit) : (word & ~bit);
}
} // namespace

KyInIData* KyInIData::Instance()
{
    std::lock_guard<std::mutex> lock(g_singletonMutex);
    if (!s_pInstance)
        s_pInstance = createLocked();
    return s_pInstance;
}

// Replaces any earlier factory, even with an empty one. An instance that already exists is kept,
// not rebuilt.
void KyInIData::init(bool createNow, Factory factory)
{
    std::lock_guard<std::mutex> lock(g_singletonMutex);
    installedFactory() = std::move(factory);
    if (createNow && !s_pInstance)
        s_pInstance = createLocked();
}

// The pointer is detached under the lock but deleted outside it, so the destructor never runs with
// the mutex held; a later Instance() builds a fresh object.
void KyInIData::destroyInstance()
{
    KyInIData* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_singletonMutex);
        instance = s_pInstance;
        s_pInstance = nullptr;
    }
    delete instance;
}

bool KyInIData::readIni()
{
    KyStringA path;
    path.Format("%skycad_ini.json", Ky::GetDllPath());
    const std::string text = KyT::ReadTextFile(path);
    // Empty text counts as failure and leaves every setting unchanged.
    if (text.empty())
        return false;
    return initSet(text);
}

bool KyInIData::initSet(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        KyPlatform::OutputDebugText("kycad_ini.json format error");
        return false;
    }
    // Valid JSON that is not an object, or that has no object "dwg", still counts as success, with
    // nothing changed.
    if (!doc.IsObject())
        return true;
    auto dwgIt = doc.FindMember("dwg");
    if (dwgIt == doc.MemberEnd() || !dwgIt->value.IsObject())
        return true;
    const JsonValue& dwg = dwgIt->value;

    bool flag = false;
    // The four flags read_exdata, read_xrecord, read_objects_dictionary and read_group_dictionary
    // only ever add bits, so false leaves an earlier bit set. ex_drawing and partial_load can set
    // or clear theirs.
    if (readBool(dwg, "read_exdata", flag) && flag)
        readOptions |= 0x800;
    readBool(dwg, "support_tz", supportTz);
    if (readBool(dwg, "read_xrecord", flag) && flag)
        readOptions |= 0x200;
    if (readBool(dwg, "read_objects_dictionary", flag) && flag)
        readOptions |= 0x10;
    if (readBool(dwg, "read_group_dictionary", flag) && flag)
        readOptions |= 0x20;
    if (readBool(dwg, "ex_drawing", flag))
        setBit(readOptions, 0x20000, flag);
    if (readBool(dwg, "partial_load", flag))
        setBit(readOptions, 0x100000, flag);
    readBool(dwg, "ole_base64", oleBase64);
    readBool(dwg, "extract_ole_image", extractOleImage);
    readBool(dwg, "use_system_fonts", useSystemFonts);
    readInt(dwg, "ole_image_size", oleImageSize);
    readBool(dwg, "create_preloading_data", createPreloadingData);
    readInt(dwg, "cpp_server_port", cppServerPort);
    readBool(dwg, "linux_replace_arial_font", linuxReplaceArialFont);
    readBool(dwg, "file_new_zip", fileNewZip);

    // Reset on every parse, so a file without the key restores "kyweb", unlike the other members,
    // which keep their old values.
    webCadFileExtName = "kyweb";
    std::string text2;
    if (readString(dwg, "webcadfile_ext_name", text2))
        webCadFileExtName = text2;
    if (readBool(dwg, "use_utf8", flag))
        Ky::setWebUseUtf8(flag);
    if (readString(dwg, "default_truetype_file", text2) && !text2.empty())
        Ky::setDefaultTrueTypeFontFile(text2.c_str());
    // Without an SHX manager the two SHX defaults are skipped.
    KyShxFilesManage* shx = KernelData::get().shxFilesManager;
    if (readString(dwg, "default_shx_file", text2) && !text2.empty() && shx)
        shx->SetDefaultText(KyStringA(text2), false);
    if (readString(dwg, "default_bigshx_file", text2) && !text2.empty() && shx)
        shx->SetDefaultBigText(KyStringA(text2), false);
    int32_t version = 0;
    if (readInt(dwg, "default_dwg_save_version", version))
        Ky::setDefaultDwgVersion(version);
    if (readBool(dwg, "test_log", flag) && flag)
        Ky::setTestLogStatus(true);
    return true;
}

// Mode 0 clears the ex_drawing bit, mode 1 sets it, and any other mode returns the mask as stored.
// With readOptions 0x20810, mode 0 gives 0x810 and mode 1 gives 0x20810.
uint32_t KyInIData::getDwgReadContent(int mode) const
{
    if (mode == 0)
        return readOptions & ~0x20000u;
    if (mode == 1)
        return readOptions | 0x20000u;
    return readOptions;
}

KyStringA KyInIData::getKyCADFileExName(bool withDot) const
{
    // With "kyweb", withDot gives ".kyweb".
    return withDot ? KyStringA("." + webCadFileExtName) : webCadFileExtName;
}
