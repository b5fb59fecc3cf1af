#pragma once

#include <vector>

#include "KcCmColor.h"
#include "KcDbObjectId.h"
#include "KcDbObjectImp.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbDwgFiler;
class KcDbMlineStyle;

// The fields of a multiline style; see KcDbMlineStyle.
class KYCAD_API KcDbMlineStyleImp : public KcDbObjectImp
{
public:
    struct Element
    {
        double offset = 0.0;
        KcCmColor color;
        KcDbObjectId linetype;
    };

    explicit KcDbMlineStyleImp(KcDbMlineStyle* style);
    ~KcDbMlineStyleImp() override;

    // After the object's fields: texts, flags, fill, angles (8-byte doubles)
    // and elements. Reading a negative element count, or more than the data
    // holds, gives 360.
    virtual Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    virtual Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;

    KyStringA m_description;
    KyStringA m_name;
    bool m_showMiters = false;
    bool m_startSquareCap = false;
    bool m_startRoundCap = false;
    bool m_startInnerArcs = false;
    bool m_endSquareCap = false;
    bool m_endRoundCap = false;
    bool m_endInnerArcs = false;
    KcCmColor m_fillColor;
    bool m_filled = false;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
    std::vector<Element> m_elements;
};
