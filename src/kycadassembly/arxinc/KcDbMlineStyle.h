#pragma once

#include <cstdint>

#include "KcCmColor.h"
#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KyExport.h"

class KcDbMlineStyleImp;

// The description of a multiline's parallel elements: each with its offset
// from the reference line, colour and linetype, kept in the order added, and
// the caps, miters and fill of the whole. A data holder: the engine creates
// no style; drawings and hosts bring them (dictionary "ACAD_MLINESTYLE").
// Setters assert write access. thread: its database's.
class KYCAD_API KcDbMlineStyle : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbMlineStyle);

public:
    // Empty texts, every flag false, angles 0, no element.
    KcDbMlineStyle();
    ~KcDbMlineStyle() override;

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    const char* name() const;
    // Null stores ""; 0.
    Kcad::ErrorStatus setName(const char* name);
    const char* description() const;
    Kcad::ErrorStatus setDescription(const char* description);
    bool showMiters() const;
    void setShowMiters(bool on);
    bool startSquareCap() const;
    void setStartSquareCap(bool on);
    bool startRoundCap() const;
    void setStartRoundCap(bool on);
    bool startInnerArcs() const;
    void setStartInnerArcs(bool on);
    bool endSquareCap() const;
    void setEndSquareCap(bool on);
    bool endRoundCap() const;
    void setEndRoundCap(bool on);
    bool endInnerArcs() const;
    void setEndInnerArcs(bool on);
    bool filled() const;
    void setFilled(bool on);
    const KcCmColor& fillColor() const;
    Kcad::ErrorStatus setFillColor(const KcCmColor& color);
    // Radians; 0.
    double startAngle() const;
    Kcad::ErrorStatus setStartAngle(double angle);
    double endAngle() const;
    Kcad::ErrorStatus setEndAngle(double angle);

    int numElements() const;
    // Appends an element; `index` is its position. The bool is not used. 0.
    Kcad::ErrorStatus addElement(int& index, double offset, const KcCmColor& color, KcDbObjectId linetypeId,
                                 bool checkOrder = true);
    // 3 for an index below 0 or at or above the count, else 0.
    Kcad::ErrorStatus getElementAt(int index, double& offset, KcCmColor& color, KcDbObjectId& linetypeId) const;
    Kcad::ErrorStatus setElement(int index, double offset, const KcCmColor& color, KcDbObjectId linetypeId);
    // The later elements move down.
    Kcad::ErrorStatus removeElementAt(int index);

    KcDbMlineStyleImp* getKcDbMlineStyleImp() const;
};
