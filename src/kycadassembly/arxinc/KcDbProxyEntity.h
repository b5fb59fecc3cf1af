#pragma once

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KyExport.h"

class KcDbProxyEntityImp;

// An entity that stands for one this engine cannot create or draw by itself:
// a custom entity read without its class (type 1: it keeps the record's data
// and pieces and writes them back unchanged), the graphics of an entity that
// owns it (type 2: a multiline's proxy), or a placeholder for a record of a
// built-in class this engine does not know (type 3: dropped after reading).
// It draws its cached render data or else its sub-entities, and takes its
// extents from them. thread: its database's.
class KYCAD_API KcDbProxyEntity : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbProxyEntity);

public:
    KcDbProxyEntity();
    ~KcDbProxyEntity() override;

    // The common fields, the type (16 bits), the original class name for
    // type 2 and, from entity file version 12, the render data. Every other
    // filer also carries the proxy's class, data and entity data (undo
    // images its sub-entity list too).
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // The copy owns copies of the sub-entities.
    Kcad::ErrorStatus deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const override;
    // The render data, or else each sub-entity that opens, with its own
    // traits and its draw order placed after the proxy's; the traits' draw
    // order is put back afterwards.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // The box of the sub-entities' extents (cached); 291 without one.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // Transforms every sub-entity that opens for write; 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // A clone (in no database) of every sub-entity that opens; 0.
    Kcad::ErrorStatus explode(KcArray<void*>& pieces) const override;
    void* GetInnerListId() const override;
    void SetInnerListId(void* list) override;

    KcDbProxyEntityImp* getProxyEntityImp() const;

    // Gives every sub-entity that opens for write the colour, with their own
    // sub-entities. Asserts write access; 0.
    Kcad::ErrorStatus setSubEntityColor(const KcCmColor& color);
};
