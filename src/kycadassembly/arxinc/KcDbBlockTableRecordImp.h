#pragma once

#include <cstdint>
#include <map>

#include "KcDbExtents.h"
#include "KcDbObjectId.h"
#include "KcDbSymbolTableRecordImp.h"
#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringVariable.h"

class KcDbBlockTableRecord;
class KcDbBlockTableRecordIterator;
class KcDbDatabase;
class KcDbDwgFiler;
class KcDbEntity;
class KyIdList;

// The implementation of a block table record and the container of its
// entities: their store, the block's base point, comments, external-reference
// path, record flags, a cached 2D box of the contents and the counter that
// numbers the draw order of appended entities. The store iterates the newest
// entity first. Destroying the container destroys its entities. Not copied:
// two containers would own one store. thread: its database's.
class KYCAD_API KcDbBlockTableRecordImp : public KcDbSymbolTableRecordImp
{
public:
    // Bit of the object flag word: the cached box is valid.
    static constexpr uint16_t kExtentsValid = 0x1000;
    // Record flags.
    static constexpr uint8_t kFromExternalReference = 0x01;
    static constexpr uint8_t kFromOverlayReference = 0x02;
    static constexpr uint8_t kExplodable = 0x04;
    static constexpr uint8_t kUnloaded = 0x08;
    static constexpr uint8_t kInstanceDraw = 0x10;
    // The draw orders given to new entities run 1 to this plus 1, then start again.
    static constexpr uint32_t kDrawOrderWrap = 10240;

    explicit KcDbBlockTableRecordImp(KcDbBlockTableRecord* owner);
    ~KcDbBlockTableRecordImp() override;
    KcDbBlockTableRecordImp(const KcDbBlockTableRecordImp&) = delete;
    KcDbBlockTableRecordImp& operator=(const KcDbBlockTableRecordImp&) = delete;

    // Files origin, comments, path name and record flags (the object fields
    // and the name are the public record's). 0, or the first failing read.
    virtual Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    virtual Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;

    // See KcDbBlockTableRecord::appendAcDbEntity (without the write assertion).
    Kcad::ErrorStatus appendAcDbEntity(KcDbObjectId& id, KcDbEntity* entity);
    Kcad::ErrorStatus appendAcDbEntity(KcDbEntity* entity);
    // A new iterator started with the two flags; 0. lifetime: the caller deletes it.
    Kcad::ErrorStatus newIterator(KcDbBlockTableRecordIterator*& iterator, bool atStart, bool skipErased) const;
    // An iterator over the block `blockName` (null: "*Model_Space") of the
    // drawing this record references: the file name of the path name with
    // ".kyweb" added, asked of the external-reference cache of `database`
    // (null: the record's own). 291, `iterator` null, without a database, a
    // cache, the drawing or the block. lifetime: the caller deletes the
    // iterator, before the cache is cleared.
    Kcad::ErrorStatus NewExternalReferenceIterator(KcDbBlockTableRecordIterator*& iterator, bool atStart,
                                                   bool skipErased, const char* blockName,
                                                   KcDbDatabase* database = nullptr) const;
    // The entities that are not erased.
    int32_t Count() const;
    // lifetime: as long as the record.
    KyIdList* GetIdList() const { return m_entities; }

    // With `useCache` and a valid cache the stored box (Z 0) without visiting
    // any entity. Otherwise the union of the boxes of the visible entities that
    // are not erased and not attribute definitions and give a box within
    // +-1e19, which then becomes the cache; entities on frozen layers, and
    // those on layers that are off but block references, are left out. 291,
    // `extents` and the cache untouched, when no entity gives one.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache);
    // Stores the box's x and y as the cache, rounded outwards to floats so
    // that it holds the box; null drops the cache.
    void setExtents(const KcDbExtents* extents);
    void inValidExtents();
    // Whether the cache of getGeomExtents holds: it was stored and since
    // then no entity was appended, it was not dropped and no font or text
    // style changed what the block's texts draw (KyFontsGeneration).
    bool getValidExtents() const;

    // The ids of the entities that are not erased under their draw orders;
    // equal orders keep the store's order (newest first). 0.
    Kcad::ErrorStatus getOrderDrawEntity(std::multimap<int32_t, KcDbObjectId>& entities) const;
    // The highest draw order given to or brought by an appended entity since
    // the counter last started again.
    int32_t getAppendAcDbEntityCount() const { return int32_t(m_appendCount); }

    KcGePoint3d origin() const { return m_origin; }
    void setOrigin(const KcGePoint3d& origin) { m_origin = origin; }
    // "" when empty; 0. lifetime: until the text changes.
    Kcad::ErrorStatus comments(const char*& text) const;
    // Stores a copy; null or "" empties it. 0.
    Kcad::ErrorStatus setComments(const char* text);
    // A new copy ("" when empty) the caller frees with Ky::kcutDelString; 0.
    Kcad::ErrorStatus pathName(char*& path) const;
    // "" when empty; 0. lifetime: until the path changes.
    Kcad::ErrorStatus pathName(const char*& path) const;
    Kcad::ErrorStatus setPathName(const char* path);

    bool isFromExternalReference() const { return (m_flags & kFromExternalReference) != 0; }
    void setIsFromExternalReference(bool set) { setRecordFlag(kFromExternalReference, set); }
    bool isFromOverlayReference() const { return (m_flags & kFromOverlayReference) != 0; }
    void setIsFromOverlayReference(bool set) { setRecordFlag(kFromOverlayReference, set); }
    bool explodable() const { return (m_flags & kExplodable) != 0; }
    Kcad::ErrorStatus setExplodable(bool set);
    bool isUnloaded() const { return (m_flags & kUnloaded) != 0; }
    Kcad::ErrorStatus setIsUnloaded(bool set);
    // Always false while the engine draws in 3D (Ky3d::_ky_is3D).
    bool isInstanceworldDraw() const;
    void setIsInstanceworldDraw(bool set) { setRecordFlag(kInstanceDraw, set); }

    // The number of live iterators over this record.
    void IncrementIteratorCount() { ++m_iteratorCount; }
    void DecrementIteratorCount() { --m_iteratorCount; }
    int16_t GetIteratorCount() const { return m_iteratorCount; }
    // Whether `blockId` is a block table record that a live iterator walks;
    // its entities must then stay in its store.
    static bool IsWalked(const KcDbObjectId& blockId);

protected:
    void setValidExtents(bool valid) { setFlags(kExtentsValid, valid); }

private:
    void setRecordFlag(uint8_t bit, bool set);
    // Gives a new entity the next draw order, or lets its own raise the counter.
    void numberDrawOrder(KcDbEntity* entity);

    float m_minX = 0.0f;
    float m_minY = 0.0f;
    float m_maxX = 0.0f;
    float m_maxY = 0.0f;
    // The fonts generation the cached box was stored at.
    uint32_t m_fontsGeneration = 0;
    KyStringVariable m_comments;
    KyStringVariable m_pathName;
    KcGePoint3d m_origin;
    KyIdList* m_entities;
    uint32_t m_appendCount = 0;
    int16_t m_iteratorCount = 0;
    uint8_t m_flags = kExplodable;
};
