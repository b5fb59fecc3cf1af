/*
 * Writes an object's extended data as a count, then each application's name and resbuf chain.
 * Reading puts the data straight into the object when no chain names a reference. Otherwise it
 * fills a pending set that holds the chains and their keys until the caller resolves them. The
 * pending set frees any chain it still holds on clear, destruction and move assignment.
 */
#include "fileformat/KyFileExData.h"

#include <limits>
#include <utility>

#include "KcDbDwgFiler.h"
#include "KcDbObject.h"
#include "KyResbufList.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyFileResbufObject.h"

KyFilePendingExData::~KyFilePendingExData()
{
    clear();
}

KyFilePendingExData::KyFilePendingExData(KyFilePendingExData&& other) noexcept
    : m_chains(std::move(other.m_chains))
{
    // The source is emptied so that its destructor frees nothing that now belongs to this set.
    other.m_chains.clear();
}

KyFilePendingExData& KyFilePendingExData::operator=(KyFilePendingExData&& other) noexcept
{
    if (this != &other) {
        clear();
        m_chains = std::move(other.m_chains);
        other.m_chains.clear();
    }
    return *this;
}

void KyFilePendingExData::clear()
{
    for (auto& entry : m_chains)
        Ky::kcutRelRb(entry.second.chain);
    m_chains.clear();
}

KyFileExData::~KyFileExData() = default;

Kcad::ErrorStatus KyFileExData::write(const KcDbObject* object)
{
    KyFileFiler filer(this, 1, nullptr, false);
    const KyXdataMap* xdata = object && !object->objectId().isNull() ? object->GetInnerExData() : nullptr;
    if (!xdata)
        return filer.writeUInt16(0);
    // Example: 65,536 applications exceed the uint16 maximum of 65,535, so the write is refused
    // before even the count is written.
    if (xdata->size() > std::numeric_limits<uint16_t>::max())
        return Kcad::eKyWebCountTooLarge;
    Kcad::ErrorStatus status = filer.writeUInt16(uint16_t(xdata->size()));
    for (auto entry = xdata->begin(); entry != xdata->end() && status == Kcad::eOk; ++entry) {
        status = filer.writeString(entry->first);
        if (status == Kcad::eOk)
            status = KyFileResbufObject(entry->second).write(filer);
    }
    return status;
}

Kcad::ErrorStatus KyFileExData::read(KcDbObject* object, KyFilePendingExData& pending)
{
    pending.clear();
    uint16_t count = 0;
    {
        // This filer is scoped to the count. A failed count becomes 0, so no applications are
        // read.
        KyFileFiler filer(this, 1, nullptr, false);
        if (filer.readUInt16(&count) != Kcad::eOk)
            count = 0;
    }
    bool holdsReferences = false;
    for (uint16_t i = 0; i < count; ++i) {
        KyStringA name;
        std::vector<int64_t> keys;
        // Each application gets its own key list, so the keys kept in pending belong to that chain
        // alone.
        KyFileFiler filer(this, 1, &keys, false);
        Kcad::ErrorStatus status = filer.readString(name);
        KyFileResbufObject chain;
        if (status == Kcad::eOk)
            status = chain.read(filer);
        if (status != Kcad::eOk) {
            pending.clear();
            return status;
        }
        resbuf* nodes = chain.release();
        // An empty chain, or a second chain under a name already kept, is freed and skipped.
        if (!nodes || pending.chains().count(name) != 0) {
            Ky::kcutRelRb(nodes);
            continue;
        }
        holdsReferences = holdsReferences || filer.sawReference();
        pending.chains()[name] = KyFilePendingChain{nodes, std::move(keys)};
    }
    if (!object) {
        pending.clear();
        return Kcad::eOk;
    }
    // If any chain named a reference, every chain stays pending and the object is not changed.
    if (holdsReferences || pending.empty())
        return Kcad::eOk;
    KyXdataMap xdata;
    for (auto& entry : pending.chains()) {
        xdata[entry.first] = entry.second.chain;
        // The chain is nulled so that the clear below does not free chains that xdata now holds.
        entry.second.chain = nullptr;
    }
    pending.clear();
    object->SetInnerExData(&xdata);
    return Kcad::eOk;
}
