/*
 * Writes and reads a dictionary section and its xrecord entries through field filers bound to the
 * format context's stream. Writing emits the class tag, the dictionary's own record and its entry
 * count, then for each entry its name and class number, followed by a body chosen by the entry's
 * class; nested dictionaries recurse. Reading checks the tag's class and reads the record into the
 * dictionary, as a named entry of its owner when there is one. It then reads the stored count of
 * entries and matches each one against an existing entry of that name, erased or live. Xrecord
 * chains that hold references go to the reader as pending until their keys can be mapped to ids.
 */
#include "fileformat/KyFileDictionary.h"

#include <memory>
#include <utility>
#include <vector>

#include "KcDbDictionary.h"
#include "KcDbDictionaryImp.h"
#include "KcDbEntity.h"
#include "KcDbLayout.h"
#include "KcDbObjectPointer.h"
#include "KcDbXrecord.h"
#include "KcRxClass.h"
#include "KyResbufList.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyFileKcDbObject.h"
#include "fileformat/KyFileRead.h"
#include "fileformat/KyFileResbufObject.h"
#include "fileformat/KyFileSectionTag.h"
#include "fileformat/KyFileWrite.h"
#include "fileformat/KyStream.h"

namespace
{
// Bodies from these versions on carry xrecord and layout entries.
constexpr int kFirstVersionWithXrecords = 3;
constexpr int kFirstVersionWithLayouts = 2;
// The least an entry takes: an empty name and its class number.
constexpr uint32_t kLeastEntrySize = 4;

// How deep dictionaries of a file may nest: far beyond what drawings hold,
// well within the stack.
constexpr int kMaxNesting = 256;
// How deep the dictionary being read lies in other dictionaries.
int g_readDepth = 0;

// Counts one level of dictionary nesting while it lives.
class NestedRead
{
public:
    // The counter is raised before tooDeep is checked, so the first read sees depth 1 and the
    // 257th nested level is refused. The destructor lowers the counter on every return path,
    // including that refusal.
    NestedRead() { ++g_readDepth; }
    ~NestedRead() { --g_readDepth; }
    NestedRead(const NestedRead&) = delete;
    NestedRead& operator=(const NestedRead&) = delete;
    bool tooDeep() const { return g_readDepth > kMaxNesting; }
};

// The entry under the name: the live one, or else an erased one, which a
// read brings back rather than storing a second entry beside it.
KcDbObjectId entryId(const KcDbDictionary* dictionary, const KyStringA& name)
{
    return dictionary->getDictionaryImp()->findErasedIncluded(name.c_str());
}

// The entry found under the name, or a new object of class T. Null, with the
// found entry closed, when the entry is no T.
template <class T>
T* entryOrNew(KcDbObject* found)
{
    if (!found)
        return new T();
    if (T* entry = T::cast(found))
        return entry;
    // Closed here because the caller returns eKyWebEntryClass and does not touch the found object
    // again.
    found->close();
    return nullptr;
}
} // namespace

KyFileDictionary::KyFileDictionary(KcDbDictionary* dictionary) : m_dictionary(dictionary) {}

KyFileDictionary::~KyFileDictionary() = default;

Kcad::ErrorStatus KyFileDictionary::write()
{
    // The writer is made current again before the tag, and again before each entry below.
    KyFileWrite::makeCurrentAgain();
    Kcad::ErrorStatus status =
        KyFileSectionTag::writeClassTag(KyFileSectionTag::kDictionary, m_dictionary->isA()->GetFileId());
    if (status == Kcad::eOk)
        status = KyFileKcDbObject(m_dictionary).write(nullptr);
    // The count comes from getSize, and read loops exactly that many times, so the entries the
    // iterator yields must agree with it.
    if (status == Kcad::eOk)
        status = KyFileFiler(this, 1, nullptr, false).writeLong(m_dictionary->getSize());
    if (status != Kcad::eOk)
        return status;
    // The unique_ptr frees the iterator on every return path, including the early error returns
    // inside the loop.
    std::unique_ptr<KcDbDictionaryIterator> iterator(m_dictionary->newIterator());
    if (!iterator)
        return Kcad::eKyWebNoIterator;
    for (; !iterator->done(); iterator->next()) {
        KcDbObject* entry = nullptr;
        if (iterator->getObject(entry, KcDb::kForRead) != Kcad::eOk || !entry)
            return Kcad::eCannotOpen;
        KyFileWrite::makeCurrentAgain();
        // The entry is closed before its status is checked, so it is closed whether or not writing
        // it succeeded.
        status = writeEntry(iterator->name(), entry);
        entry->close();
        if (status != Kcad::eOk)
            return status;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileDictionary::writeEntry(const char* name, KcDbObject* entry)
{
    // Name and class number are written first; the casts that follow pick the body, trying
    // dictionary, then xrecord, then layout, then any other object.
    KyFileFiler filer(this, 1, nullptr, false);
    Kcad::ErrorStatus status = filer.writeString(name);
    if (status == Kcad::eOk)
        status = filer.writeInt16(entry->isA()->GetFileId());
    if (status != Kcad::eOk)
        return status;
    if (auto* dictionary = KcDbDictionary::cast(entry))
        return KyFileDictionary(dictionary).write();
    if (auto* xrecord = KcDbXrecord::cast(entry))
        return KyFileXrecord(xrecord).write();
    if (auto* layout = KcDbLayout::cast(entry)) {
        // The block record id goes before the layout's record, the same order in which readEntry
        // reads the key and then the record.
        status = filer.writeObjectId(layout->getBlockTableRecordId());
        return status == Kcad::eOk ? KyFileKcDbObject(layout).write(nullptr) : status;
    }
    // KcDbEntity::cast yields null for objects that are not entities, which are then written as
    // plain objects.
    return KyFileKcDbObject(entry).write(KcDbEntity::cast(entry));
}

Kcad::ErrorStatus KyFileDictionary::read(KcDbDictionary* owner, const char* name)
{
    // The guard's scope covers the whole read, including the recursion through readEntry.
    NestedRead level;
    if (level.tooDeep())
        return Kcad::eMemoryFilerExhausted;
    KyFileRead::current().makeCurrent();
    int16_t classNumber = 0;
    Kcad::ErrorStatus status = KyFileSectionTag::readClassTag(classNumber);
    if (status != Kcad::eOk)
        return status;
    // The tag must carry the class number of the dictionary being filled, not of some other class.
    if (classNumber != m_dictionary->isA()->GetFileId())
        return Kcad::eKyWebTableClass;
    // With an owner the dictionary is read as entry name of it, and a null name becomes the empty
    // name. Without an owner the record is read into the dictionary directly.
    status = owner ? KyFileKcDbObject().readToDictionary(owner, KyStringA(name ? name : ""), m_dictionary)
                   : KyFileKcDbObject().readInto(m_dictionary);
    if (status != Kcad::eOk)
        return status;
    KyFileRead::current().makeCurrent();
    KyFileFiler filer(this, 1, nullptr, false);
    int32_t count = 0;
    // A failed or negative count is read as 0, so the dictionary gets no entries and the read
    // still answers eOk.
    if (filer.readLong(&count) != Kcad::eOk || count < 0)
        count = 0;
    // Dividing the bytes left avoids overflow in count times 4. Example: with 40 bytes left at
    // most 10 entries fit, so a stored count of 11 is refused before the loop.
    if (uint32_t(count) > filer.stream()->bytesLeft() / kLeastEntrySize)
        return Kcad::eMemoryFilerExhausted;
    for (int32_t i = 0; i < count; ++i) {
        KyFileRead::current().makeCurrent();
        status = readEntry();
        if (status != Kcad::eOk)
            return status;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileDictionary::readEntry()
{
    KyFileRead& reader = KyFileRead::current();
    KyFileFiler filer(this, 1, nullptr, false);
    KyStringA name;
    // A failed name read ends the entry. A failed class number becomes 0, which matches none of
    // the branches below.
    Kcad::ErrorStatus status = filer.readString(name);
    if (status != Kcad::eOk)
        return status;
    int16_t classNumber = 0;
    if (filer.readInt16(&classNumber) != Kcad::eOk)
        classNumber = 0;

    KcDbObject* found = nullptr;
    // A failure to open is treated as if no entry with that name existed, and a new object is
    // made.
    if (Ky::kcdbOpenKcDbObject(found, entryId(m_dictionary, name), KcDb::kForWrite, true) != Kcad::eOk)
        found = nullptr;
    if (found) {
        // erase(false) brings an erased entry back before its class is compared, so a read of the
        // same class refills that object rather than adding a second entry beside it.
        found->erase(false);
        if (found->isA()->GetFileId() != classNumber) {
            found->close();
            return Kcad::eKyWebEntryClass;
        }
    }

    // A nested dictionary is read with this dictionary as its owner, and NestedRead counts one
    // more level.
    if (classNumber == KcDbDictionary::desc()->GetFileId()) {
        KcDbDictionary* dictionary = entryOrNew<KcDbDictionary>(found);
        if (!dictionary)
            return Kcad::eKyWebEntryClass;
        status = KyFileDictionary(dictionary).read(m_dictionary, name.c_str());
        // Released whether or not the nested read succeeded.
        releaseRead(dictionary);
        return status;
    }
    if (classNumber == KcDbXrecord::desc()->GetFileId()) {
        // Before version 3 no xrecord body follows, so nothing more is read and any found entry is
        // released as it is.
        if (reader.version() < kFirstVersionWithXrecords) {
            releaseRead(found);
            return Kcad::eOk;
        }
        KcDbXrecord* xrecord = entryOrNew<KcDbXrecord>(found);
        if (!xrecord)
            return Kcad::eKyWebEntryClass;
        status = KyFileXrecord(xrecord).read(m_dictionary, name.c_str());
        releaseRead(xrecord);
        return status;
    }
    if (classNumber == KcDbLayout::desc()->GetFileId()) {
        // Before version 2 no layout body follows; as with xrecords, the found entry is released
        // untouched.
        if (reader.version() < kFirstVersionWithLayouts) {
            releaseRead(found);
            return Kcad::eOk;
        }
        KcDbLayout* layout = entryOrNew<KcDbLayout>(found);
        if (!layout)
            return Kcad::eKyWebEntryClass;
        int64_t blockKey = 0;
        // The block key is read from the reader's stream directly and mapped to an id through the
        // reader's table of block keys.
        status = reader.stream()->readKey(blockKey);
        if (status == Kcad::eOk) {
            layout->setBlockTableRecordId(KyFileRead::idIn(reader.blockKeys(), blockKey));
            status = KyFileKcDbObject().readToDictionary(m_dictionary, name, layout);
        }
        releaseRead(layout);
        return status;
    }
    KyFileKcDbObject record;
    status = record.readToDictionary(m_dictionary, name, found);
    // The object the record read produced is released when it has one; otherwise the found entry
    // is released.
    releaseRead(record.object() ? record.object() : found);
    return status;
}

KyFileXrecord::KyFileXrecord(KcDbXrecord* xrecord) : m_xrecord(xrecord) {}

KyFileXrecord::~KyFileXrecord() = default;

Kcad::ErrorStatus KyFileXrecord::write()
{
    KyFileWrite::makeCurrentAgain();
    Kcad::ErrorStatus status = KyFileKcDbObject(m_xrecord).write(nullptr);
    if (status != Kcad::eOk)
        return status;
    KyFileFiler filer(this, 1, nullptr, false);
    // The xrecord's inner data is passed on as the resbuf chain to write.
    return KyFileResbufObject(static_cast<const resbuf*>(m_xrecord->GetInnerData())).write(filer);
}

Kcad::ErrorStatus KyFileXrecord::read(KcDbDictionary* owner, const char* name)
{
    // Any failure of the record read is reported as eMemoryFilerExhausted, whatever its own status
    // was.
    if (KyFileKcDbObject().readToDictionary(owner, KyStringA(name ? name : ""), m_xrecord) != Kcad::eOk)
        return Kcad::eMemoryFilerExhausted;
    std::vector<int64_t> keys;
    // The filer gathers the key of each reference node into keys, in node order.
    KyFileFiler filer(this, 1, &keys, false);
    KyFileResbufObject chain;
    if (chain.read(filer) != Kcad::eOk)
        return Kcad::eMemoryFilerExhausted;
    // release takes the nodes from chain; an empty chain leaves the xrecord's data as it is and
    // answers eOk.
    resbuf* nodes = chain.release();
    if (!nodes)
        return Kcad::eOk;
    // A chain that named any reference waits in the reader with its keys under the xrecord's id.
    // Otherwise the nodes are set on the xrecord at once.
    if (filer.sawReference())
        KyFileRead::current().addPendingXrecordData(m_xrecord->objectId(), KyFilePendingChain{nodes, std::move(keys)});
    else
        m_xrecord->SetInnerData(nodes);
    return Kcad::eOk;
}
