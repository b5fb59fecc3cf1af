/*
 * Colours the current layout by comparison result. Regen sorts the difference entries of
 * KyCompareImp into sets of added, erased and modified ids. It hands the erased entities of the
 * comparison database to the layout's drawing background, then asks the control to regenerate with
 * a static callback. The callback reaches this object through s_pCurrentRegenDisplay, which is set
 * only while that regeneration runs. GetEntityColor then picks a colour by which set holds the id.
 * The colours start at fixed defaults and can be replaced from pointers or from a JSON object
 * before Regen.
 */
#include "KyCompareRegenDisplay.h"

#include <rapidjson/document.h>

#include "COcxDoc.h"
#include "KcDbDwgBackground.h"
#include "KcDbEntity.h"
#include "KcDbLayout.h"
#include "KyCompareImp.h"
#include "KyLayoutViewportComponent.h"
#include "KyOcxObject.h"

namespace
{
KcCmColor rgb(uint8_t red, uint8_t green, uint8_t blue)
{
    KcCmColor color;
    color.setRGB(red, green, blue);
    return color;
}

// Sets `color` from the member `key` of `object` when it is an integer of
// the signed 32-bit range: 0xRRGGBB, higher bits ignored.
void readColor(const rapidjson::Value& object, const char* key, KcCmColor& color)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsInt())
        return;
    // Negative integers wrap through the cast. For example, -1 becomes 0xFFFFFFFF and gives 255,
    // 255, 255, and 0x1234ABCD gives 0x34, 0xAB, 0xCD.
    const uint32_t value = uint32_t(member->value.GetInt());
    color = rgb(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value));
}
} // namespace

KyCompareRegenDisplay* KyCompareRegenDisplay::s_pCurrentRegenDisplay = nullptr;

// The defaults are green for added, red for erased, magenta for modified and dark grey for
// unchanged.
KyCompareRegenDisplay::KyCompareRegenDisplay(KyCompareImp* compare)
    : m_compare(compare), m_addColor(rgb(0, 255, 0)), m_eraseColor(rgb(255, 0, 0)), m_modifyColor(rgb(225, 0, 225)),
      m_notModifyColor(rgb(80, 80, 80))
{
}

// A null pointer leaves that colour as it was, so one colour can be changed alone.
void KyCompareRegenDisplay::setDisplayColor(const KcCmColor* add, const KcCmColor* erase, const KcCmColor* modify,
                                            const KcCmColor* notModify)
{
    if (add)
        m_addColor = *add;
    if (erase)
        m_eraseColor = *erase;
    if (modify)
        m_modifyColor = *modify;
    if (notModify)
        m_notModifyColor = *notModify;
}

void KyCompareRegenDisplay::setDisplayColor(const char* colorsJson)
{
    // A null or empty string, a parse error or a root that is not an object changes nothing. Each
    // key that is absent or not an integer keeps its colour.
    if (!colorsJson || !*colorsJson)
        return;
    rapidjson::Document parsed;
    // The iterative flag makes rapidjson parse without recursion.
    parsed.Parse<rapidjson::kParseIterativeFlag>(colorsJson);
    if (parsed.HasParseError() || !parsed.IsObject())
        return;
    readColor(parsed, "add_color", m_addColor);
    readColor(parsed, "erase_color", m_eraseColor);
    readColor(parsed, "modify_color", m_modifyColor);
    readColor(parsed, "not_modify_color", m_notModifyColor);
}

bool KyCompareRegenDisplay::Regen()
{
    // The sets are rebuilt on every call. An early false return below leaves them filled from this
    // pass.
    m_erasedIds.clear();
    m_addedIds.clear();
    m_modifiedIds.clear();
    std::unique_ptr<std::set<KcDbObjectId>> shown(new std::set<KcDbObjectId>());
    for (const auto& entry : m_compare->getDifferenceData()) {
        const KyCompareImp::stuCompareData& data = entry.second;
        if (data.type == KyCompareImp::kErased) {
            // Erased entities exist only in the comparison database, so they are keyed by cmpId
            // and also listed in `shown` for the background to draw. Added and modified entities
            // are keyed by their id in the current drawing. kNoDifference entries go into no set.
            shown->insert(data.cmpId);
            m_erasedIds.insert(data.cmpId);
        } else if (data.type == KyCompareImp::kAdded) {
            m_addedIds.insert(data.curId);
        } else if (data.type != KyCompareImp::kNoDifference) {
            m_modifiedIds.insert(data.curId);
        }
    }
    KyOcxObject* control = m_compare->m_ocx;
    COcxDoc* document = control ? control->GetDoc() : nullptr;
    if (!document)
        return false;
    KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(document->GetCurLayoutId());
    if (!component)
        return false;
    {
        // The inner scope closes the background again before the control regenerates.
        KcDbObjectPointer<KcDbDwgBackground> background(component->DwgBackgroundId(), KcDb::kForWrite);
        if (background.m_openStatus != Kcad::eOk)
            return false;
        // release passes the set on here; any return before this line frees it through the
        // unique_ptr. The background then draws those entities of the comparison database in the
        // erase colour.
        background.m_pObject->setVisibilityEntitys(m_compare->m_compareDb, shown.release());
        background.m_pObject->setDwgReplaceColor(m_compare->m_compareDb, &m_eraseColor);
    }
    // The static callback carries no object pointer, so this object is published only for the span
    // of the regeneration.
    s_pCurrentRegenDisplay = this;
    control->Regen(&KyCompareRegenDisplay::GetEntityColorCall);
    s_pCurrentRegenDisplay = nullptr;
    return true;
}

int KyCompareRegenDisplay::GetEntityColor(const KcDbEntity* entity, KcCmColor* color, int64_t oldId)
{
    KcDbObjectId id;
    // A non-zero old id takes precedence over the entity's own id. With neither, the id stays
    // default-constructed.
    if (oldId != 0)
        id.setFromOldId(oldId);
    else if (entity)
        id = entity->objectId();
    // Added wins over erased, and erased over modified; an id in no set gets the unchanged colour.
    // The method always returns 1.
    const KcCmColor* chosen = &m_notModifyColor;
    if (m_addedIds.count(id))
        chosen = &m_addColor;
    else if (m_erasedIds.count(id))
        chosen = &m_eraseColor;
    else if (m_modifiedIds.count(id))
        chosen = &m_modifyColor;
    if (color)
        *color = *chosen;
    return 1;
}

int KyCompareRegenDisplay::GetEntityColorCall(const KcDbEntity* entity, KcCmColor* color, int64_t oldId)
{
    // With no display published, the callback returns 1 and leaves `color` alone.
    return s_pCurrentRegenDisplay ? s_pCurrentRegenDisplay->GetEntityColor(entity, color, oldId) : 1;
}
