/*
 * Builds the lists of outside files a drawing relies on, and writes out its embedded images. Font
 * names come from each text style's file, big-font file and typeface. Image names come from the
 * definitions in the image dictionary, and external references from the block records that come
 * from one. Each list is gathered in a std::set, so it comes out sorted and without duplicates,
 * and is appended after whatever the caller's vector already holds. The Base64 functions and the
 * writer read the same image definitions through usageImageDefinitions.
 */
#include "KyDrawingUsageLists.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbObjectPointer.h"
#include "KcDbRasterImageDef.h"
#include "KcDbSymbolTableIterator.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KyBase64.h"
#include "KyFileUtils.h"

namespace
{
const char kUsageImageDictionaryKey[] = "ACAD_IMAGE_DICT";

// The ids of the image definitions in the image dictionary's order; none
// when the named-objects dictionary or the image dictionary does not open.
std::vector<KcDbObjectId> usageImageDefinitions(KcDbDatabase* database)
{
    std::vector<KcDbObjectId> ids;
    if (!database)
        return ids;
    // named is a raw pointer and is closed inside this block, before the image dictionary is
    // opened.
    KcDbObjectId imagesId;
    {
        KcDbDictionary* named = nullptr;
        if (database->getNamedObjectsDictionary(named, KcDb::kForRead) != Kcad::eOk || !named)
            return ids;
        // A missing key leaves a null id, so the open below fails and the list comes back empty.
        if (named->getAt(kUsageImageDictionaryKey, imagesId) != Kcad::eOk)
            imagesId.setNull();
        named->close();
    }
    KcDbObjectPointer<KcDbDictionary> images(imagesId, KcDb::kForRead);
    if (images.m_openStatus != Kcad::eOk)
        return ids;
    KcDbDictionaryIterator* iterator = images.m_pObject->newIterator();
    // A null iterator leaves the list empty.
    for (; iterator && !iterator->done(); iterator->next())
        ids.push_back(iterator->objectId());
    delete iterator;
    return ids;
}

// The file name part of a stored path: after the last "/", or else the last
// "\\" (drawings carry Windows paths).
KyStringA usageFileNamePart(const char* path)
{
    return KyT::AnalyzeFileName(KyStringA(path ? path : ""), true);
}

// A font file name that is collected: an SHX file or one without extension.
bool usageCollectedFontFile(const char* stored, std::string& name)
{
    if (!stored || !*stored)
        return false;
    name = usageFileNamePart(stored);
    // Case is folded first, so "TXT.SHX" and "txt.shx" give one entry. "Romans" gives "romans",
    // which has no extension and is kept, while "arial.ttf" is passed over.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const size_t dot = name.rfind('.');
    // rfind takes the last dot, so "a.b.shx" is collected and "font.shx.bak" is not.
    return !name.empty() && (dot == std::string::npos || name.compare(dot, std::string::npos, ".shx") == 0);
}

// Only a plain file name may be written into the export folder.
bool usagePlainFileName(const std::string& name)
{
    // The delimiter string is built with length 3 so that a NUL byte is searched for too; a plain
    // C string would end before it.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void usageAppend(const std::set<std::string>& collected, std::vector<KyStringA>& list)
{
    // Entries come in the set's sorted byte order, after the caller's existing ones.
    for (const std::string& entry : collected)
        list.emplace_back(entry);
}
} // namespace

namespace Ky
{
void GetTheFontUsed(KcDbDatabase* database, std::vector<KyStringA>& fonts)
{
    if (!database)
        return;
    KcDbSymbolTablePointer<KcDbTextStyleTable> table(database, KcDb::kForRead);
    if (table.m_openStatus != Kcad::eOk)
        return;
    std::set<std::string> collected;
    KcDbTextStyleTableIterator* iterator = nullptr;
    // Without an iterator nothing is appended.
    if (table.m_pObject->newIterator(iterator) != Kcad::eOk || !iterator)
        return;
    for (; !iterator->done(); iterator->step()) {
        KcDbObjectId id;
        iterator->getRecordId(id);
        KcDbObjectPointer<KcDbTextStyleTableRecord> style(id, KcDb::kForRead);
        if (style.m_openStatus != Kcad::eOk)
            continue;
        std::string name;
        const char* file = nullptr;
        // name is reused for the big font; each is inserted only when usageCollectedFontFile
        // accepts its stored value.
        if (style.m_pObject->fileName(file) == Kcad::eOk && usageCollectedFontFile(file, name))
            collected.insert(name);
        const char* bigFont = nullptr;
        if (style.m_pObject->bigFontFileName(bigFont) == Kcad::eOk && usageCollectedFontFile(bigFont, name))
            collected.insert("{big}" + name);
        const char* typeface = nullptr;
        bool bold = false, italic = false;
        int charset = 0, pitchAndFamily = 0;
        // Typefaces are kept as stored: neither lower-cased nor filtered by extension.
        if (style.m_pObject->font(typeface, bold, italic, charset, pitchAndFamily) == Kcad::eOk && typeface &&
            *typeface)
            collected.insert(std::string("{font}") + typeface);
    }
    delete iterator;
    usageAppend(collected, fonts);
}

void GetTheImageUsed(KcDbDatabase* database, std::vector<KyStringA>& images, bool skipEmbedded)
{
    std::set<std::string> collected;
    for (const KcDbObjectId& id : usageImageDefinitions(database)) {
        KcDbObjectPointer<KcDbRasterImageDef> definition(id, KcDb::kForRead);
        if (definition.m_openStatus != Kcad::eOk)
            continue;
        KyStringA embedded;
        // With skipEmbedded, any definition whose getBase64String succeeds is left out, even when
        // its text is empty.
        if (skipEmbedded && definition.m_pObject->getBase64String(embedded))
            continue;
        // The stored source name goes in whole, path included, unlike the Base64 entries below.
        collected.insert(definition.m_pObject->sourceFileName());
    }
    usageAppend(collected, images);
}

void GetTheImageBase64Used(const std::vector<KcDbObjectId>& definitions, std::vector<KyStringA>& images)
{
    for (const KcDbObjectId& id : definitions) {
        KcDbObjectPointer<KcDbRasterImageDef> definition(id, KcDb::kForRead);
        if (definition.m_openStatus != Kcad::eOk)
            continue;
        KyStringA embedded;
        // Each entry is the file name part followed directly by the Base64 text, with no
        // separator. Entries keep the given order and are not deduplicated, and definitions
        // without embedded text are skipped.
        if (definition.m_pObject->getBase64String(embedded) && !embedded.empty())
            images.emplace_back(usageFileNamePart(definition.m_pObject->sourceFileName()) + embedded);
    }
}

void GetTheImageBase64Used(KcDbDatabase* database, std::vector<KyStringA>& images)
{
    GetTheImageBase64Used(usageImageDefinitions(database), images);
}

void GetTheFromExternalReferenceUsed(KcDbDatabase* database, std::vector<KyStringA>& paths)
{
    if (!database)
        return;
    KcDbSymbolTablePointer<KcDbBlockTable> table(database, KcDb::kForRead);
    if (table.m_openStatus != Kcad::eOk)
        return;
    KcDbBlockTableIterator* iterator = nullptr;
    if (table.m_pObject->newIterator(iterator) != Kcad::eOk || !iterator)
        return;
    std::set<std::string> collected;
    for (; !iterator->done(); iterator->step()) {
        KcDbObjectId id;
        iterator->getRecordId(id);
        KcDbObjectPointer<KcDbBlockTableRecord> block(id, KcDb::kForRead);
        // Only blocks that come from an external reference and have a non-empty path count; each
        // adds its file name part, once.
        if (block.m_openStatus != Kcad::eOk || !block.m_pObject->isFromExternalReference())
            continue;
        const char* path = nullptr;
        if (block.m_pObject->pathName(path) != Kcad::eOk || !path || !*path)
            continue;
        const KyStringA name = usageFileNamePart(path);
        if (!name.empty())
            collected.insert(name);
    }
    delete iterator;
    usageAppend(collected, paths);
}

void WriteTheImageBase64ToFile(KcDbDatabase* database, const KyStringA& folder, bool keepExisting)
{
    for (const KcDbObjectId& id : usageImageDefinitions(database)) {
        KcDbObjectPointer<KcDbRasterImageDef> definition(id, KcDb::kForRead);
        if (definition.m_openStatus != Kcad::eOk)
            continue;
        // The name comes from the drawing: anything but a plain file name
        // could reach files outside the folder.
        const KyStringA name = definition.m_pObject->sourceFileName();
        // Here the whole stored name must be plain, so a definition stored as a path, such as
        // "img/a.png", is skipped entirely.
        if (!usagePlainFileName(name))
            continue;
        // Folder "out" with name "a.png" gives "out/a.png"; an empty folder uses "a.png" as it is.
        const KyStringA target = folder.empty() ? name : KyStringA(folder + "/" + name);
        const bool exists = KyT::isFileExist(target);
        // The old file is removed before the embedded text is checked, so with keepExisting false
        // it goes even for a definition that has nothing to write.
        if (!keepExisting && exists)
            KyT::DeleteFileA(target.c_str());
        KyStringA embedded;
        if (!definition.m_pObject->getBase64String(embedded) || embedded.empty())
            continue;
        // With keepExisting, a file already there is left as it is.
        if (keepExisting && exists)
            continue;
        KyBase64::base64_decode_file(embedded, target.c_str());
    }
}
} // namespace Ky
