#pragma once

#include <cstdint>
#include <vector>

#include "KcGiSubEntityTraits.h"
#include "KyExport.h"

class KcDbDatabase;
class KcDbLayerTableRecord;

// The least sub-entity traits the curve entities and the point display need:
// the drawing's point display mode and size (PDMODE, PDSIZE), read from its
// database when the traits are made, and the current layer record, kept open
// for read while it is current. The other operations of the interface keep
// nothing yet: their setters do nothing and their queries answer the values
// of traits just made (colour index 7, lineweight 0, linetype scale 1,
// visible, no linetype, identity matrices, no callbacks, not virtual,
// XCLIPFRAME 0, the engine's code page). thread: the drawing pass's.
class KYCAD_API KcGiSubEntityTraitsImp : public KcGiSubEntityTraits
{
public:
    // PDMODE 0 and PDSIZE 0 without a database; a variable the database does
    // not have keeps that value. lifetime of `database`: at least the traits'.
    explicit KcGiSubEntityTraitsImp(KcDbDatabase* database = nullptr);
    // Closes the layer record.
    ~KcGiSubEntityTraitsImp() override;
    KcGiSubEntityTraitsImp(const KcGiSubEntityTraitsImp&) = delete;
    KcGiSubEntityTraitsImp& operator=(const KcGiSubEntityTraitsImp&) = delete;

    void setColor(uint16_t colorIndex) override;
    void setTrueColor(const KcCmColor& color) override;
    // Makes the layer record of `layerId` current: the null id closes the
    // current record; the current record's id changes nothing; any other id
    // closes the current record and opens the new one for read, keeping it
    // only when it is a layer record (otherwise no layer is current).
    void setLayer(KcDbObjectId layerId) override;
    void setLineType(KcDbObjectId linetypeId) override;
    void setLineWeight(KcDb::LineWeight lineWeight) override;
    void setLineTypeScale(double scale) override;
    void setVisibility(int visibility) override;
    uint16_t color() const override;
    KcCmColor trueColor() const override;
    // The current layer record's id, or the null id.
    KcDbObjectId layerId() const override;
    KcDbObjectId lineTypeId() const override;
    KcDb::LineWeight lineWeight() const override;
    double lineTypeScale() const override;
    int visibility() const override;
    void setupFromEntity(const KcDbEntity* entity, KcDbObjectId exDataId) override;
    void updateLineTypePattern() override;
    KcGeMatrix3d matDToL() const override;
    KcGeMatrix3d docToSmallCoordinates() const override;
    int pointDisplayMode() const override;
    int xclipFrame() const override;
    void setDashArray(const std::vector<double>& dashes) override;
    void setDrawOrderMode(int mode) override;
    // The database the traits were made with, or null.
    KcDbDatabase* database() const override;
    int codePage() const override;
    double pointDisplaySize() const override;
    bool isVirtual() const override;
    void setVirtual(bool isVirtual) override;
    void setColorCallback(KcGiColorCallback callback) override;
    KcGiColorCallback colorCallback() const override;
    void setLineWeightCallback(KcGiLineWeightCallback callback) override;
    KcGiLineWeightCallback lineWeightCallback() const override;

    void setPointDisplayMode(int mode);
    // Closes the current layer record, if any; no layer is current afterwards.
    void closeLayer();
    // The current layer record's name, or null without one.
    // lifetime of `name`: while the record is current and unrenamed.
    void getLayerName(const char*& name) const;

private:
    KcDbDatabase* m_database;
    KcDbLayerTableRecord* m_layerRecord = nullptr;
    int32_t m_pointDisplayMode = 0;
    double m_pointDisplaySize = 0.0;
};
