#pragma once

#include <cstdint>

#include "KcDbSymbolTableRecordImp.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbTextStyleTableRecord;

// The fields of a text style, read directly by the text and font code.
class KYCAD_API KcDbTextStyleTableRecordImp : public KcDbSymbolTableRecordImp
{
public:
    explicit KcDbTextStyleTableRecordImp(KcDbTextStyleTableRecord* record);
    KcDbTextStyleTableRecordImp(const KcDbTextStyleTableRecordImp&) = default;
    KcDbTextStyleTableRecordImp& operator=(const KcDbTextStyleTableRecordImp&) = default;
    ~KcDbTextStyleTableRecordImp() override;

    bool m_shapeFile = false;
    bool m_vertical = false;
    double m_textSize = 0.0;
    double m_xScale = 1.0;
    double m_obliquingAngle = 0.0;
    uint8_t m_flagBits = 0;
    // Filed and copied, read by nothing else.
    double m_secondSize = 0.0;
    KyStringA m_fileName;
    KyStringA m_bigFontFileName;
    KyStringA m_typeface;
    bool m_bold = false;
    bool m_italic = false;
    int16_t m_charset = 0;
    int16_t m_pitchAndFamily = 0;
};
