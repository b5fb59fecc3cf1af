#pragma once

#include <cstdint>
#include <vector>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcDbObjectId.h"
#include "KcGeMatrix3d.h"
#include "KcRxObject.h"
#include "KyExport.h"

class KcDbDatabase;

// Lets the creator of a pass replace the colour an entity draws with: called
// with the entity, a colour to fill and the builder's current ex data; any
// answer but 0 takes the filled colour.
typedef int (*KcGiColorCallback)(const KcDbEntity* entity, KcCmColor* color, int64_t exData);
// The same for lineweights; an answer of 1 takes the filled lineweight.
typedef int (*KcGiLineWeightCallback)(const KcDbEntity* entity, KcDb::LineWeight* lineWeight, int64_t exData);

// The properties an entity draws with while it draws: layer, linetype,
// colour, lineweight, linetype scale, visibility, draw order, and the
// drawing's point and clip settings. An entity receives them from its world
// draw (KcGiCommonDraw::subEntityTraits). Every operation is abstract; the
// order of the operations is the one every implementation keeps.
// thread: the drawing pass's.
class KYCAD_API KcGiSubEntityTraits : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcGiSubEntityTraits);

public:
    KcGiSubEntityTraits() = default;
    // Copies nothing: the interface has no state.
    KcGiSubEntityTraits(const KcGiSubEntityTraits&) = default;
    ~KcGiSubEntityTraits() override;

    // The colour of a palette index.
    virtual void setColor(uint16_t colorIndex) = 0;
    virtual void setTrueColor(const KcCmColor& color) = 0;
    virtual void setLayer(KcDbObjectId layerId) = 0;
    virtual void setLineType(KcDbObjectId linetypeId) = 0;
    virtual void setLineWeight(KcDb::LineWeight lineWeight) = 0;
    virtual void setLineTypeScale(double scale) = 0;
    // 0 visible, anything else invisible.
    virtual void setVisibility(int visibility) = 0;
    virtual uint16_t color() const = 0;
    virtual KcCmColor trueColor() const = 0;
    virtual KcDbObjectId layerId() const = 0;
    virtual KcDbObjectId lineTypeId() const = 0;
    virtual KcDb::LineWeight lineWeight() const = 0;
    virtual double lineTypeScale() const = 0;
    virtual int visibility() const = 0;
    // Takes every property from `entity`; `exDataId` tags what it draws.
    virtual void setupFromEntity(const KcDbEntity* entity, KcDbObjectId exDataId) = 0;
    // Resolves the linetype into the dash pattern the pass draws with.
    virtual void updateLineTypePattern() = 0;
    // The view's matrix from drawing to logical coordinates.
    virtual KcGeMatrix3d matDToL() const = 0;
    // The view's matrix from drawing to its small working coordinates.
    virtual KcGeMatrix3d docToSmallCoordinates() const = 0;
    // PDMODE of the drawing.
    virtual int pointDisplayMode() const = 0;
    // XCLIPFRAME of the drawing.
    virtual int xclipFrame() const = 0;
    // A dash pattern of its own in place of the linetype's.
    virtual void setDashArray(const std::vector<double>& dashes) = 0;
    // 1: draw orders are assigned and tracked; anything else: every draw order is 0.
    virtual void setDrawOrderMode(int mode) = 0;
    // The drawing, or null. lifetime: the drawing pass's.
    virtual KcDbDatabase* database() const = 0;
    // The code page of texts.
    virtual int codePage() const = 0;
    // PDSIZE of the drawing.
    virtual double pointDisplaySize() const = 0;
    // Whether what follows is drawn as virtual units.
    virtual bool isVirtual() const = 0;
    virtual void setVirtual(bool isVirtual) = 0;
    // Null removes the callback.
    virtual void setColorCallback(KcGiColorCallback callback) = 0;
    virtual KcGiColorCallback colorCallback() const = 0;
    virtual void setLineWeightCallback(KcGiLineWeightCallback callback) = 0;
    virtual KcGiLineWeightCallback lineWeightCallback() const = 0;
};
