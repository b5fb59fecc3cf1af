#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "KcDbCustomEntityDwgFiler.h"
#include "KcDbEntity.h"
#include "KyExport.h"
#include "KyStringA.h"

// The base of entities that extension code defines: a type name, two ids the
// defining code keeps, named values that hold the type's data, the entities
// it shows (preview entities: database objects it owns, listed as its inner
// list) and snap entities (outside any database) that answer object snap for
// it. Only the type name and the named values are filed; the defining code
// rebuilds the graphics and snap entities. It has no extents of its own and
// is neither transformed nor exploded by the engine. thread: its database's.
class KYCAD_API KcDbCustomEntity : public KcDbEntity
{
    // rxInit registers the class as extension code registers its classes
    // (Ky::newKcRxClass, no creator): a null DXF name gives
    // "KcDbCustomEntity", a null application name "KcObject KcDbCustomEntity".
    KCRX_DECLARE_MEMBERS(KcDbCustomEntity);

public:
    KcDbCustomEntity();
    // Releases the named values and destroys the snap entities.
    ~KcDbCustomEntity() override;

    // Filer type 10 leaves out the entity's common fields; then the format
    // version 1, the type name and the named values.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // Each preview entity that opens for read, with its own traits.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // 3: the defining code knows the extents.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // Nothing; 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    Kcad::ErrorStatus explode(KcArray<void*>& pieces) const override;
    // The snap points of every snap entity, in order; 0.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                     KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const override;
    // The preview list.
    void* GetInnerListId() const override;
    // Takes the ids as preview entities and becomes their owner, recording
    // no undo.
    void SetInnerListId(void* list) override;
    std::list<KcDbObjectId>* getPreViewEntity() override;

    const KyStringA& getTypeName() const { return m_typeName; }
    // Null changes nothing.
    void setTypeName(const char* name);
    int32_t getCustomid() const { return m_customId; }
    int32_t getTempid() const { return m_tempId; }
    void setTempid(int32_t id) { m_tempId = id; }
    // lifetime: the entity's.
    KcDbCustomValueMap* getMap() { return &m_values; }
    // Releases every named value.
    void clearData();
    // In a database and without undo records: marks every preview entity
    // that opens for write erased and empties the list.
    void createPreViewEntity();
    // Write access without a second undo record within one undo step: an id
    // written directly (0x200) needs none, nor does one recorded (0x8000) in
    // the current step while open for write. Only `first` is used.
    void assertWrite(bool first = true, bool second = true, bool third = true, bool fourth = true,
                     bool fifth = true);
    // Nothing in this engine.
    void syncData(bool toScript);
    bool relationJsObject() { return true; }
    bool freeJsObject() { return true; }

protected:
    void clearOsnapEntity();
    KcDbCustomEntity* getThis() { return this; }

    // lifetime: owned by the entity; entities outside any database.
    std::vector<KcDbEntity*> m_snapEntities;

private:
    KyStringA m_typeName;
    int32_t m_customId = 0;
    int32_t m_tempId = 0;
    KcDbCustomValueMap m_values;
    std::list<KcDbObjectId> m_previewEntities;
};
