#pragma once

#include <cstdint>
#include <set>

#include "KcCmColor.h"
#include "KcDbObjectId.h"
#include "KyExport.h"

class KcDbEntity;
class KyCompareImp;

// Shows a drawing comparison in its control for one regeneration: every
// entity of the control's drawing is painted by its status (added, modified,
// unchanged), and the compared database, when it is a drawing of the current
// layout's drawing background, is cut down to its erased entities, painted in
// the erase colour. thread: the host's (the OpenGL thread); one regeneration
// at a time.
class KYCAD_API KyCompareRegenDisplay
{
public:
    // Default colours: added (0, 255, 0), erased (255, 0, 0), modified
    // (225, 0, 225), unchanged (80, 80, 80), each by colour.
    explicit KyCompareRegenDisplay(KyCompareImp* compare);
    KyCompareRegenDisplay(const KyCompareRegenDisplay&) = default;
    KyCompareRegenDisplay(KyCompareRegenDisplay&&) = default;
    KyCompareRegenDisplay& operator=(const KyCompareRegenDisplay&) = default;
    KyCompareRegenDisplay& operator=(KyCompareRegenDisplay&&) = default;
    virtual ~KyCompareRegenDisplay() = default;

    // Each non-null colour replaces its own.
    void setDisplayColor(const KcCmColor* add, const KcCmColor* erase, const KcCmColor* modify,
                         const KcCmColor* notModify);
    // Reads the colours of a host's JSON object {"add_color", "erase_color",
    // "modify_color", "not_modify_color"}, each an integer 0xRRGGBB within
    // the signed 32-bit range; other members and values are passed over, and
    // a text that does not parse as a whole changes no colour. Null counts as
    // empty.
    void setDisplayColor(const char* colorsJson);

    // Sorts the comparison's differences by status, hands the erased
    // entities and the erase colour to the layout's drawing background and
    // regenerates the control with the status colours. False, without a
    // regeneration, when the current layout has no drawing background.
    bool Regen();

protected:
    // The colour of `entity` (or of the id `oldId`, when not 0) by its
    // status, copied into `color`; 1.
    int GetEntityColor(const KcDbEntity* entity, KcCmColor* color, int64_t oldId);
    // GetEntityColor of the display whose regeneration runs.
    static int GetEntityColorCall(const KcDbEntity* entity, KcCmColor* color, int64_t oldId);

    static KyCompareRegenDisplay* s_pCurrentRegenDisplay;

private:
    KyCompareImp* m_compare;
    std::set<KcDbObjectId> m_erasedIds;
    std::set<KcDbObjectId> m_addedIds;
    std::set<KcDbObjectId> m_modifiedIds;
    KcCmColor m_addColor;
    KcCmColor m_eraseColor;
    KcCmColor m_modifyColor;
    KcCmColor m_notModifyColor;
};
