#include "KcDbBlockReference.h"

#include <memory>

#include "KcDbDictionary.h"
#include "KcDbDictionaryImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbSpatialFilter.h"
#include "KyFilter.h"
#include "KyIdListDirectObject.h"

namespace
{
const char* const kFilterDictionaryKey = "ACAD_FILTER";
const char* const kSpatialFilterKey = "SPATIAL";

// The object under the key: the live entry, else an erased one that is still
// in its store; the null id when there is neither.
KcDbObjectId entryOf(const KcDbDictionary& dictionary, const char* key)
{
    KcDbObjectId id;
    if (dictionary.getAt(key, id) == Kcad::eOk)
        return id;
    const auto& entries = dictionary.getDictionaryImp()->entries();
    const auto range = entries.equal_range(KyStringA(key));
    for (auto entry = range.first; entry != range.second; ++entry)
        if (entry->second.isValid())
            return entry->second;
    return KcDbObjectId::kNull;
}

// The "ACAD_FILTER" dictionary of the extension dictionary, opened for read;
// holds nothing when a step is missing.
struct FilterDictionaryForRead
{
    explicit FilterDictionaryForRead(const KcDbObjectId& extensionDictionary)
    {
        if (extensionDictionary.isNull())
            return;
        KcDbNestedReadPointer<KcDbDictionary> extension(extensionDictionary);
        KcDbObjectId id;
        if (extension.m_openStatus == Kcad::eOk && extension.m_pObject->getAt(kFilterDictionaryKey, id) == Kcad::eOk)
            filters.reset(new KcDbNestedReadPointer<KcDbDictionary>(id));
    }
    KcDbDictionary* get() const
    {
        return filters && filters->m_openStatus == Kcad::eOk ? filters->m_pObject : nullptr;
    }

    std::unique_ptr<KcDbNestedReadPointer<KcDbDictionary>> filters;
};

// The live spatial filter of the extension dictionary; the null id when a step is missing.
KcDbObjectId liveSpatialFilter(const KcDbObjectId& extensionDictionary)
{
    const FilterDictionaryForRead filters(extensionDictionary);
    KcDbObjectId id;
    if (!filters.get() || filters.get()->getAt(kSpatialFilterKey, id) != Kcad::eOk)
        return KcDbObjectId::kNull;
    return id;
}

void unErase(const KcDbObjectId& filterId)
{
    if (!filterId.isObjectEraseSataus())
        return;
    KcDbObjectPointer<KcDbSpatialFilter> filter(filterId, KcDb::kForWrite, true);
    if (filter.m_openStatus == Kcad::eOk)
        filter.m_pObject->erase(false);
}

// The id of the "ACAD_FILTER" dictionary of `object`'s extension dictionary,
// made (with the extension dictionary) when missing; null when a dictionary
// cannot be made or opened for write.
KcDbObjectId filterDictionaryOf(KcDbObject& object)
{
    if (object.createExtensionDictionary() != Kcad::eOk)
        return KcDbObjectId::kNull;
    KcDbObjectPointer<KcDbDictionary> extension(object.extensionDictionary(), KcDb::kForWrite);
    if (extension.m_openStatus != Kcad::eOk)
        return KcDbObjectId::kNull;
    KcDbObjectId id;
    if (extension.m_pObject->getAt(kFilterDictionaryKey, id) == Kcad::eOk)
        return id;
    auto* filters = new KcDbDictionary();
    if (extension.m_pObject->setAt(kFilterDictionaryKey, filters, id) != Kcad::eOk) {
        delete filters;
        return KcDbObjectId::kNull;
    }
    filters->close();
    return id;
}
} // namespace

KcDbObjectId KcDbBlockReference::getSpatialFilter() const
{
    assertReadEnabled();
    const FilterDictionaryForRead filters(extensionDictionary());
    return filters.get() ? entryOf(*filters.get(), kSpatialFilterKey) : KcDbObjectId::kNull;
}

KcDbObjectId KcDbBlockReference::createSpatialFilter()
{
    const KcDbObjectId existing = getSpatialFilter();
    if (existing.isValid()) {
        unErase(existing);
        return existing;
    }
    const KcDbObjectId filtersId = filterDictionaryOf(*this);
    KcDbObjectPointer<KcDbDictionary> filters(filtersId, KcDb::kForWrite);
    if (filters.m_openStatus != Kcad::eOk)
        return KcDbObjectId::kNull;
    KcDbObjectId id = entryOf(*filters.m_pObject, kSpatialFilterKey);
    if (!id.isNull()) {
        unErase(id);
        return id;
    }
    auto* filter = new KcDbSpatialFilter();
    if (filters.m_pObject->setAt(kSpatialFilterKey, filter, id) != Kcad::eOk) {
        delete filter;
        return KcDbObjectId::kNull;
    }
    filter->close();
    return id;
}

bool KcDbBlockReference::copySpatialFilter(KcDbObjectId filterId)
{
    if (filterId.isNull())
        return false;
    KcDbNestedReadPointer<KcDbSpatialFilter> source(filterId);
    if (source.m_openStatus != Kcad::eOk)
        return false;
    return storeSpatialFilterCopy(*source.m_pObject, nullptr);
}

bool KcDbBlockReference::storeSpatialFilterCopy(const KcDbSpatialFilter& source, const KcGeMatrix3d* transform)
{
    if (getSpatialFilter().isValid())
        return false;
    KcDbObjectPointer<KcDbDictionary> filters(filterDictionaryOf(*this), KcDb::kForWrite);
    if (filters.m_openStatus != Kcad::eOk || filters.m_pObject->has(kSpatialFilterKey))
        return false;
    KcRxObject* made = source.clone();
    KcDbSpatialFilter* copy = KcDbSpatialFilter::cast(made);
    if (copy && transform)
        copy->transformBy(*transform);
    KcDbObjectId id;
    if (!copy || filters.m_pObject->setAt(kSpatialFilterKey, copy, id) != Kcad::eOk) {
        delete made;
        return false;
    }
    copy->close();
    return true;
}

bool KcDbBlockReference::copySpatialFilter(KcDbBlockReference* other)
{
    assertWriteEnabled();
    if (!other)
        return false;
    return copySpatialFilter(other->getSpatialFilter());
}

void KcDbBlockReference::getKcDbSpatialFilterBoundary(KcArray<KcGePoint2d>& points, bool& inverted) const
{
    assertReadEnabled();
    inverted = false;
    KcDbNestedReadPointer<KcDbSpatialFilter> filter(liveSpatialFilter(extensionDictionary()));
    if (filter.m_openStatus != Kcad::eOk)
        return;
    inverted = filter.m_pObject->isFilterInverted();
    KcArray<KcGePoint2d> boundary;
    filter.m_pObject->boundary(boundary);
    const KcGeMatrix3d toBlock = filter.m_pObject->inverseblockmat() * filter.m_pObject->clipboundmat().inverse();
    for (const KcGePoint2d& point : KyT::ClipPolygonOf(boundary)) {
        KcGePoint3d mapped(point.x, point.y, 0.0);
        mapped.transformBy(toBlock);
        points.append(KcGePoint2d(mapped.x, mapped.y));
    }
}

bool KcDbBlockReference::isReFindFilter() const
{
    return (m_flags & kReFindFilter) != 0;
}

Kcad::ErrorStatus KcDbBlockReference::setReFindFilter(bool reFind)
{
    m_flags = uint8_t(reFind ? m_flags | kReFindFilter : m_flags & ~kReFindFilter);
    return Kcad::eOk;
}

void KcDbBlockReference::dropClipBoundary()
{
    delete m_clipBoundary;
    m_clipBoundary = nullptr;
}

void KcDbBlockReference::InitFilter(KcGeMatrix3d toWorld)
{
    const KcGeMatrix3d toBlock = toWorld.inverse();
    if (m_clipBoundary) {
        // Refilled only from a filter that is still in its store, not erased,
        // enabled and bounded: one that undo removed, or that was erased,
        // disabled or emptied, stops clipping. It is read in place, so a filter
        // open for write (being edited) still serves.
        if (m_filterId.isValid() && !m_filterId.isObjectEraseSataus()) {
            KyIdListDirectReadObject reader(m_filterId);
            const KcDbSpatialFilter* source = KcDbSpatialFilter::cast(reader.object());
            if (source && source->isEnabled() &&
                source->getSpatialFilterImp()->buildClipFilter(toBlock, m_clipBoundary))
                return;
        }
        dropClipBoundary();
        setReFindFilter(true);
    }
    if (!isReFindFilter())
        return;
    setReFindFilter(false);
    const KcDbObjectId found = liveSpatialFilter(extensionDictionary());
    KcDbNestedReadPointer<KcDbSpatialFilter> filter(found);
    if (filter.m_openStatus == Kcad::eOk) {
        m_filterId = found;
        if (filter.m_pObject->isEnabled())
            m_clipBoundary = filter.m_pObject->getSpatialFilterImp()->buildClipFilter(toBlock, nullptr);
        // A disabled filter, or one without its boundary yet, may clip later.
        if (!m_clipBoundary)
            setReFindFilter(true);
        return;
    }
    // A filter being edited (open for write) is looked for again, and so is an
    // erased one while it stays in its store: undo of its erasure brings it back.
    if (filter.m_openStatus == Kcad::eWasOpenForWrite) {
        m_filterId = found;
        setReFindFilter(true);
    } else if (m_filterId.isValid() && m_filterId.isObjectEraseSataus())
        setReFindFilter(true);
    else
        m_filterId = KcDbObjectId::kNull;
}

bool KcDbBlockReference::getClipPoints(KcArray<KcGePoint2d>& points) const
{
    return m_clipBoundary && m_clipBoundary->getBoundary(points, false);
}
