#pragma once

#include <cstdint>
#include <vector>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcDbObjectId.h"
#include "KcGeVector3dFloat.h"
#include "KcadErrorStatus.h"
#include "KyEntityDisplayDataControl.h"
#include "KyExport.h"
#include "KyStringA.h"

namespace ODDRAWING
{
struct stuODDrawingEntityGLExchangeData;
struct stuODDrawingEntityGLExchangeSimplifyData2d;
} // namespace ODDRAWING

// Ready-made render data of an entity: full records, or their compact 2D form.
using KyODDrawingRecords = std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>;
using KyODDrawingSimplifiedRecords = std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>;

// The implementation object of an entity: the properties every entity shares.
// Every entity implementation begins with these fields, so they are filed the
// same way for every entity class. Doubles handed in (normal, linetype scale)
// are kept as floats. The normal is kept in the object only as a flag bit
// while it is +Z, as it nearly always is; any other normal lives in a table
// beside the objects. Copying copies every field.
class KYCAD_API KcDbEntityImp : public KyEntityDisplayDataControl
{
public:
    // Bit of the flag word: the entity is invisible.
    static constexpr uint16_t kInvisible = 0x0100;

    // Colour method 9 with the channels of index 7 and n 0xFF, linetype scale
    // 1, lineweight -3, normal +Z, draw order 0, no layer, linetype or style.
    explicit KcDbEntityImp(KcDbEntity* entity);
    KcDbEntityImp(const KcDbEntityImp& other);
    KcDbEntityImp& operator=(const KcDbEntityImp& other);
    ~KcDbEntityImp() override;

    // Erases the entity and marks its entry to leave its store at the next
    // close with the store, its handle gone from the handle table. 124
    // without an id or a database, 3 while the database records undo, 291
    // when the owner is not a block table record or an iterator over it
    // lives; the entity stays erased in each case.
    virtual Kcad::ErrorStatus clear();
    // Each answers 0; the bool is not used.
    virtual Kcad::ErrorStatus setColor(const KcCmColor& color, bool doSubents);
    virtual Kcad::ErrorStatus setColorIndex(uint16_t colorIndex, bool doSubents);
    // Stores the id without looking it up.
    virtual Kcad::ErrorStatus setLayer(KcDbObjectId layerId, bool doSubents);
    // The layer record of that exact name in the entity's database: 0; 3,
    // changing nothing and creating nothing, for a null name, an entity
    // outside a database or a name the table does not hold.
    virtual Kcad::ErrorStatus setLayer(const char* name, bool doSubents);
    virtual Kcad::ErrorStatus setLinetype(KcDbObjectId linetypeId, bool doSubents);
    // As setLayer by name, in the linetype table.
    virtual Kcad::ErrorStatus setLinetype(const char* name, bool doSubents);
    virtual Kcad::ErrorStatus setLinetypeScale(double scale, bool doSubents);
    // 1 makes the entity invisible, every other value visible.
    virtual Kcad::ErrorStatus setVisibility(KcDb::Visibility visibility, bool doSubents);
    // Keeps the low 16 bits.
    virtual Kcad::ErrorStatus setLineWeight(KcDb::LineWeight weight, bool doSubents);
    // ---- cached render data; a plain entity keeps none ----
    // Takes a heap vector of full records (KyODDrawingRecords*) with its
    // records and frees them; null is ignored.
    virtual void internalSetOpenGLData(void* records);
    // The same for a vector of simplified records.
    virtual void internalSetOpenSimplifyData2d(KyODDrawingSimplifiedRecords* records);
    virtual void convertToSimplifyData2d();
    // Drops the entity's cached render data.
    virtual void clearODDrawingOpenGLData();
    // The held full (simplified) records, or null.
    virtual KyODDrawingRecords* getInternalOpenGLData() const;
    virtual KyODDrawingSimplifiedRecords* getInternalOpenGLSimplifyData2d() const;
    // Free a heap vector of records with every record and its arrays; null
    // is ignored.
    static void clearODDrawingOpenGLDataImpHelp(KyODDrawingRecords* records);
    static void clearODDrawingOpenGLSimplifyData2dHelp(KyODDrawingSimplifiedRecords* records);

    KcCmColor color() const { return m_color; }
    uint16_t colorIndex() const { return m_color.colorIndex(); }
    KcDbObjectId layerId() const { return m_layerId; }
    KcDbObjectId linetypeId() const { return m_linetypeId; }
    KcDbObjectId textStyle() const { return m_textStyleId; }
    double linetypeScale() const { return m_linetypeScale; }
    KcDb::LineWeight lineWeight() const { return KcDb::LineWeight(m_lineWeight); }
    KcGeVector3d normal() const;
    KcDb::Visibility visibility() const { return isInVisibility() ? KcDb::kInvisible : KcDb::kVisible; }
    int32_t DrawOrder() const { return m_drawOrder; }
    bool is2d() const;
    bool isInVisibility() const { return (flags() & kInvisible) != 0; }
    void seInVisibility(bool invisible) { setFlags(kInvisible, invisible); }
    // The name of the layer (linetype) record, opened for read and closed
    // again; null when it cannot be opened (null id, no object, open for
    // write) or is of another kind. lifetime: while the record lives unrenamed.
    const char* layer() const;
    const char* linetype() const;
    // The name of the linetype (text style) record, read in place; "" when
    // there is none.
    KyStringA linetypeEx() const;
    KyStringA textStyleEx() const;

    // Kept in single precision, as every normal.
    void setNormal(const KcGeVector3d& normal);
    void setTextStyle(KcDbObjectId textStyleId) { m_textStyleId = textStyleId; }
    void SetDrawOrder(int32_t drawOrder) { m_drawOrder = drawOrder; }

    // The common fields; the set depends on the filer type (file, 10, or the
    // in-memory filers). Writing answers 0. Reading stops at the first read
    // that fails and answers its status: the linetype scale, normal and n byte
    // not read then are 1, (0, 0, 0) and 0xFF, every other field keeps its value.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;

private:
    // Bit of the flag word: the normal is not +Z and lives in the normal table.
    static constexpr uint16_t kTableNormal = 0x8000;

    // Copies the fields of this class (not those of the bases) and the normal.
    void copyEntityFields(const KcDbEntityImp& other);

    KcDbObjectId m_layerId;
    KcDbObjectId m_linetypeId;
    KcDbObjectId m_textStyleId;
    float m_linetypeScale = 1.0f;
    int32_t m_drawOrder = 0;
    int16_t m_lineWeight = KcDb::kLnWtByLwDefault;
    KcCmColor m_color;
};
