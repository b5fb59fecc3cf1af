#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "KcDbObjectId.h"
#include "KyComplexLineTypeUnit.h"
#include "KyExport.h"
#include "KyLineGraphProperty.h"
#include "KyPixel.h"

class KyClipPoints;

namespace Ky
{
class KySubEntityIdArray;

// The display parameters of the primitive being drawn: its draw order, the
// line graphic property in effect, its linetype pattern, its sub-entity ids
// and clip boundary, and what a block reference hands on to the entities of
// its block. The traits fill one before each primitive and the graphic-unit
// builder attaches it to every unit it makes.
//
// Colour kinds (`ucColorKind`): 3 the line graphic property holds the colour
// word itself; 2 it follows a layer's colour word; 1 ByBlock in block-instance
// colour mode; 0 ByLayer on layer 0 in block-instance colour mode.
//
// Copies copy every field; the copy's own line graphic property points at its
// own words as stuLineGraphProperty's copy does, and `pLineGraphProperty` is
// copied unchanged. The record holds no reference of `pSubEntityIdArray`.
// Pointers into layer records follow the invariant of stuLineGraphProperty.
struct KYCAD_API stuDisplayParam
{
    double dDrawOrder = 0.0;
    // The property in effect; not owned.
    stuLineGraphProperty* pLineGraphProperty = nullptr;
    // A property of the record itself, which a holder may point the field above at.
    stuLineGraphProperty lineGraphProperty;
    // The simple dash pattern, already scaled.
    std::vector<double> aryDash;
    // The elements of a complex linetype, already scaled.
    std::vector<stuComplexLineTypeUnit> aryComplexUnit;
    // Absolute length of the longest gap, and of the longest gap before a text
    // or shape element.
    double dMaxSpace = 0.0;
    double dMaxComplexSpace = 0.0;
    // The block references being drawn through, outermost first.
    std::deque<int64_t> subEntityIds;
    // The shared id path new units take; not owned.
    KySubEntityIdArray* pSubEntityIdArray = nullptr;
    // Units made with it are filed but not displayed (unit flag 0x80).
    bool bNotDisplay = false;
    // Handed to the store by temporary-draw lines (unit flag 0x40000).
    bool bMarker = false;
    // Clip boundary of new units; not owned.
    KyClipPoints* pClipPoints = nullptr;
    // The layer whose colour the units follow: the vertex pools' key, and its
    // display colour.
    uint64_t ullPoolLayerKey = 0;
    const stuPixel* pPoolLayerColor = nullptr;
    uint8_t ucColorKind = 0;
    // A positive dash of the pattern is shorter than 1e-5 after scaling.
    bool bTinyDash = false;
    // Position of the lineweight in effect among the standard lineweights.
    uint8_t ucLineWeightClass = 0;
    // Units made with it are virtual (unit flag 0x40).
    bool bVirtual = false;
    // Handed to nested entities on layer 0: the layer's show and colour words.
    const uint32_t* pdwInheritedLayerIsShow = nullptr;
    const uint32_t* puiInheritedLayerColor = nullptr;
    // Visibility handed to nested entities: 1 visible, 0 not.
    int32_t iVisible = 1;
    // The layer and its linetype handed to nested entities, and the linetype
    // taken when there is no layer record.
    KcDbObjectId layerId;
    KcDbObjectId linetypeId;
    KcDbObjectId defaultLinetypeId;
    // Scale by which nested entities' draw orders enter the block's range.
    double dDrawOrderScale = 1.0;
};

// The position of `lineWeight` (hundredths of a millimetre, limited to 211) in
// the list of standard lineweights 0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40,
// 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211; 0 for any other
// value.
KYCAD_API uint8_t LineWeightClass(uint32_t lineWeight);
} // namespace Ky

// The holder in which the traits and the block-instance display hand display
// parameters around.
class KYCAD_API CDisplayParam
{
public:
    CDisplayParam() = default;
    CDisplayParam(const CDisplayParam&) = default;
    CDisplayParam& operator=(const CDisplayParam&) = default;
    virtual ~CDisplayParam();

    Ky::stuDisplayParam m_displayParam;
};
