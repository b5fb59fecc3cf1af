#pragma once

#include <cstdint>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcDbObjectId.h"
#include "KcDbObjectImp.h"
#include "KcGeVector3dFloat.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

// The implementation object of an entity: the properties every entity shares.
// Every entity implementation begins with these fields, so they are filed the
// same way for every entity class. Copying copies every field.
class KYCAD_API KcDbEntityImp : public KcDbObjectImp
{
public:
    // Bit of the flag word: the entity is invisible.
    static constexpr uint16_t kInvisible = 0x0100;

    explicit KcDbEntityImp(KcDbEntity* entity);
    KcDbEntityImp(const KcDbEntityImp&) = default;
    KcDbEntityImp& operator=(const KcDbEntityImp&) = default;
    ~KcDbEntityImp() override;

    KcCmColor color() const { return m_color; }
    uint16_t colorIndex() const { return m_color.colorIndex(); }
    KcDbObjectId layerId() const { return m_layerId; }
    KcDbObjectId linetypeId() const { return m_linetypeId; }
    KcDbObjectId textStyle() const { return m_textStyleId; }
    double linetypeScale() const { return m_linetypeScale; }
    KcDb::LineWeight lineWeight() const { return KcDb::LineWeight(m_lineWeight); }
    KcGeVector3d normal() const { return m_normal; }
    KcDb::Visibility visibility() const { return isInVisibility() ? KcDb::kInvisible : KcDb::kVisible; }
    int32_t DrawOrder() const { return m_drawOrder; }
    bool is2d() const { return m_normal.is2d(); }
    bool isInVisibility() const { return (flags() & kInvisible) != 0; }
    void seInVisibility(bool invisible) { setFlags(kInvisible, invisible); }

    // Each answers 0; the bool is not used.
    Kcad::ErrorStatus setColor(const KcCmColor& color, bool doSubents);
    Kcad::ErrorStatus setColorIndex(uint16_t colorIndex, bool doSubents);
    Kcad::ErrorStatus setLayer(KcDbObjectId layerId, bool doSubents);
    Kcad::ErrorStatus setLinetype(KcDbObjectId linetypeId, bool doSubents);
    Kcad::ErrorStatus setLinetypeScale(double scale, bool doSubents);
    Kcad::ErrorStatus setVisibility(KcDb::Visibility visibility, bool doSubents);
    Kcad::ErrorStatus setLineWeight(KcDb::LineWeight weight, bool doSubents);
    void setNormal(const KcGeVector3d& normal) { m_normal = normal; }
    void setTextStyle(KcDbObjectId textStyleId) { m_textStyleId = textStyleId; }
    void SetDrawOrder(int32_t drawOrder) { m_drawOrder = drawOrder; }

    // The common fields; the set depends on the filer type (file, 10, or the
    // in-memory filers). Always 0.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;

private:
    KcDbObjectId m_layerId;
    KcDbObjectId m_linetypeId;
    KcDbObjectId m_textStyleId;
    KcGeVector3dFloat m_normal{0.0f, 0.0f, 1.0f};
    float m_linetypeScale = 1.0f;
    int32_t m_drawOrder = 0;
    int16_t m_lineWeight = KcDb::kLnWtByLwDefault;
    KcCmColor m_color;
};
