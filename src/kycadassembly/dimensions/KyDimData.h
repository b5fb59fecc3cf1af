#pragma once

#include <cstdint>

#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyStringA.h"

// The records the dimension block generator works on: the table of effective
// dimension variables and the working data of one dimension.

// One effective dimension variable. `valueType` is the resbuf type of its
// value: 5001 real, 5003 integer (flags, colour indices and DIMDSEP's
// character code included), 5005 string.
struct DimVarEntry
{
    KyStringA name;
    int16_t dxfCode = 0;
    int16_t valueType = 0;
    double realValue = 0.0;
    int32_t intValue = 0;
    KyStringA strValue;
    KcDbObjectId objectId; // DIMTXSTY only: the text style, null when named
};

// The table's size and the index of every variable in it.
enum DimVarIndex : int
{
    kDimAdec, kDimAlt, kDimAltd, kDimAltf, kDimAlttd, kDimAlttz, kDimAltu, kDimAltz,
    kDimApost, kDimAso, kDimAsz, kDimAunit, kDimBlk, kDimBlk1, kDimBlk2, kDimCen,
    kDimClrd, kDimClre, kDimClrt, kDimDec, kDimDle, kDimDli, kDimExe, kDimExo,
    kDimFit, kDimGap, kDimJust, kDimLdrblk, kDimLfac, kDimLim, kDimPost, kDimRnd,
    kDimSah, kDimScale, kDimSd1, kDimSd2, kDimSe1, kDimSe2, kDimSho, kDimSoxd,
    kDimStyle, kDimTad, kDimTdec, kDimTfac, kDimTih, kDimTix, kDimTm, kDimTofl,
    kDimToh, kDimTol, kDimTolj, kDimTp, kDimTsz, kDimTvp, kDimTxsty, kDimTxt,
    kDimZin, kDimUnit, kDimUpt, kDimTzin, kDimFrac, kDimLunit, kDimAtfit, kDimTmove,
    kDimAzin, kDimAltrnd, kDimDsep, kDimLwd, kDimLwe,
    kDimVarCount
};
static_assert(kDimVarCount == 69, "the effective-variable table has 69 entries");

// The colour of a generated entity: index, method word and colour name.
class DimEntityColor
{
public:
    // Stores `index` and derives the method word from |index|: by block
    // (0), by layer (256) or an indexed colour; the name is emptied.
    void setColorIndex(int32_t index)
    {
        m_index = index;
        const int32_t magnitude = index < 0 ? -index : index;
        if (magnitude == 0) {
            m_method = 0xC1000000u;
        } else if (magnitude == 256) {
            m_method = 0xC0000000u;
        } else {
            m_method = 0xC3000000u | static_cast<uint16_t>(magnitude);
        }
        m_name.clear();
    }
    int32_t colorIndex() const { return m_index; }
    uint32_t method() const { return m_method; }
    const KyStringA& name() const { return m_name; }

private:
    int32_t m_index = 7;
    uint32_t m_method = 0xC3000007u;
    KyStringA m_name;
};

// The kinds of dimension, the low bits of `DimData::dimType`.
enum DimKind : int32_t
{
    kDimKindRotated = 0,
    kDimKindAligned = 1,
    kDimKindAngular2Line = 2,
    kDimKindDiametric = 3,
    kDimKindRadial = 4,
    kDimKindAngular3Point = 5,
    kDimKindOrdinate = 6,
};

// Flags of `DimData::dimType` above the kind.
constexpr int32_t kDimTypeBlockOnly = 32;     // always set
constexpr int32_t kDimTypeOrdinateX = 64;     // an ordinate dimension measuring X
constexpr int32_t kDimTypeUserTextPos = 128;  // the text is at a user position

// The working record of one dimension while its block is generated. The
// member initialisers are the reset values.
struct DimData
{
    KcGePoint3d xLine1Start, xLine1End, xLine2Start, xLine2End; // two-line angular
    KcGeVector3d normal = KcGeVector3d(0.0, 0.0, 1.0);
    KcGePoint3d vertexPoint;   // centre computed by the angular and radial layouts
    double radius = 0.0;       // radial and diametric
    double extArcStartAngle = 0.0;
    double extArcEndAngle = 0.0;
    double toleranceTextHeight = 1.0;  // DIMTXT * DIMSCALE * DIMTFAC
    double textHeightOverride = 0.0;   // used instead of DIMTXT * DIMSCALE when not 0
    KcGePoint3d point10;       // definition point
    KcGePoint3d textPoint;     // text position, replaced by the computed one
    KcGePoint3d blockPoint;    // block insertion point
    KcGePoint3d point13, point14, point15, point16;
    double leaderLength = 0.0; // radial: computed by the layout
    double measurement = 0.0;  // length, angle in radians, radius or diameter
    double horizontalRotation = 0.0;
    double rotation = 0.0;     // working direction of the dimension line
    double oblique = 0.0;
    double textRotation = 0.0;
    int32_t textRotated = 0;   // 1 when the text has its own rotation
    int32_t dragFlag = 0;      // second value of the engine's dimension drag state
    int32_t dimType = 0;       // kind | 32 | 64 (ordinate X) | 128 (user text position)
    int32_t lineWeight = -1;
    KyStringA text;            // the user text; "<>" stands for the measurement
    DimEntityColor textColor;  // by layer after reset

    DimData() { textColor.setColorIndex(256); }
};
