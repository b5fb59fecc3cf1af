#include "KcDbDwgBackground.h"

#include "KcDbSymbolTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbSymbolTableIterator.h"
#include "KcRxClass.h"
#include "KyFetchFileManager.h"

namespace
{
KcRxObject* newDwgBackground()
{
    return new KcDbDwgBackground();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbDwgBackground, "KcDbEntity", &newDwgBackground, true)

template class KcDbObjectPointerBase<KcDbDwgBackground>;
template class KcDbObjectPointer<KcDbDwgBackground>;

KcDbDwgBackground::KcDbDwgBackground() = default;

KcDbDwgBackground::~KcDbDwgBackground() = default;

bool KcDbDwgBackground::addDwg(const KyStringA& name, const KcGeMatrix3d* matrix)
{
    if (m_drawings.count(name))
        return true;
    std::unique_ptr<KcDbDatabase> database(new KcDbDatabase());
    const KyStringA file = KyFetchFileManager::getInstance()->getTempFile(name.c_str());
    if (database->readKyFile(file.c_str(), nullptr, nullptr) != Kcad::eOk)
        return false;
    // Background drawings are drawn entity by entity, not as shared instances.
    KcDbSymbolTable* blocks = nullptr;
    if (database->getBlockTable(blocks, KcDb::kForRead) == Kcad::eOk) {
        KcDbSymbolTableIterator* walk = nullptr;
        if (blocks->newIterator(walk) == Kcad::eOk && walk) {
            std::unique_ptr<KcDbSymbolTableIterator> iterator(walk);
            for (; !iterator->done(); iterator->step()) {
                KcDbObjectId id;
                if (iterator->getRecordId(id) != Kcad::eOk)
                    continue;
                KcDbObjectPointer<KcDbBlockTableRecord> block(id, KcDb::kForWrite);
                if (block.m_openStatus == Kcad::eOk)
                    block.m_pObject->setIsInstanceworldDraw(false);
            }
        }
        blocks->close();
    }
    std::unique_ptr<stuDwgData> data(new stuDwgData());
    data->pDatabase = std::move(database);
    if (matrix)
        data->pMatrix.reset(new KcGeMatrix3d(*matrix));
    m_drawings.emplace(name, std::move(data));
    return true;
}

bool KcDbDwgBackground::clearAll()
{
    m_drawings.clear();
    return true;
}

KcDbDatabase* KcDbDwgBackground::getDatabase(const KyStringA& name) const
{
    const auto found = m_drawings.find(name);
    return found == m_drawings.end() ? nullptr : found->second->pDatabase.get();
}

KcDbDwgBackground::stuDwgData* KcDbDwgBackground::getData(const KcDbDatabase* database) const
{
    for (const auto& entry : m_drawings)
        if (database && entry.second->pDatabase.get() == database)
            return entry.second.get();
    return nullptr;
}

bool KcDbDwgBackground::setVisibilityEntitys(const KcDbDatabase* database, std::set<KcDbObjectId>* entities)
{
    std::unique_ptr<std::set<KcDbObjectId>> owned(entities);
    stuDwgData* data = getData(database);
    if (!data)
        return false;
    data->pVisibleEntities = std::move(owned);
    return true;
}

bool KcDbDwgBackground::setDwgReplaceColor(const KcDbDatabase* database, const KcCmColor* color)
{
    stuDwgData* data = getData(database);
    if (!data)
        return false;
    data->pReplaceColor.reset(color ? new KcCmColor(*color) : nullptr);
    return true;
}

bool KcDbDwgBackground::isEmpty() const
{
    return m_drawings.empty();
}

bool KcDbDwgBackground::worldDraw(KcGiWorldDraw*)
{
    return true;
}
