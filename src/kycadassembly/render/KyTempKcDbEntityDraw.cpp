/*
 * Draws database entities into a display of their own as a temporary overlay on the document's
 * view. readyWorldDraw makes that display once, copying the layout's current view data into it,
 * and sets up a fresh builder and draw option. worldDrawEntity then renders each entity through
 * the option, and endWorldDraw drops the option and builder while the display keeps the geometry
 * for draw to show. While an entity is drawn, a static pointer names this overlay, so the
 * plain-function colour and lineweight callbacks can reach its overrides.
 */
#include "KyTempKcDbEntityDraw.h"

#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyDocArx.h"
#include "KyDrawEventManager.h"
#include "KyLayoutViewport.h"
#include "KyVBOObject.h"
#include "KyViewBase.h"
#include "KyViewData.h"

// Set only while worldDrawEntity runs, through CurrentOverlay, so the callbacks answer 0 at any
// other time.
KyTempKcDbEntityDraw* KyTempKcDbEntityDraw::s_pCurrentTempKcDbEntityDraw = nullptr;

namespace
{
// Names the overlay that draws an entity for the scope, null again after it
// on every way out.
class CurrentOverlay
{
public:
    explicit CurrentOverlay(KyTempKcDbEntityDraw* draw) { KyTempKcDbEntityDraw::s_pCurrentTempKcDbEntityDraw = draw; }
    ~CurrentOverlay() { KyTempKcDbEntityDraw::s_pCurrentTempKcDbEntityDraw = nullptr; }
    CurrentOverlay(const CurrentOverlay&) = delete;
    CurrentOverlay& operator=(const CurrentOverlay&) = delete;
};
} // namespace

KyTempKcDbEntityDraw::KyTempKcDbEntityDraw() : KyTempDraw(kEntity) {}

KyTempKcDbEntityDraw::~KyTempKcDbEntityDraw()
{
    // clearData runs endWorldDraw first, so the option and builder go with the display.
    clearData();
}

void KyTempKcDbEntityDraw::readyWorldDraw()
{
    KyDocBase* doc = document();
    KyViewBase* view = doc ? doc->GetView() : nullptr;
    // The display is made on the first call only; later calls keep it and the geometry it holds,
    // which only clearDisplay or clearData empty.
    if (!m_displayHandle) {
        m_displayHandle = KyDisplay::InitDisplay(view);
        const KyViewData* current =
            doc && doc->DispalyTable() ? KyLayoutViewport::ViewDataOf(doc->DispalyTable()->DisplayHandle()) : nullptr;
        // Gives the overlay the same view data as the document's display, so its geometry lines up
        // with the drawing.
        if (current && m_displayHandle)
            current->copyTo(KyLayoutViewport::ViewDataOf(m_displayHandle));
    }
    // Deleting the old pair first lets readyWorldDraw run again without endWorldDraw in between;
    // the new option is bound to the new builder, so both are replaced together.
    delete m_option;
    delete m_builder;
    auto* arx = dynamic_cast<KyDocArx*>(doc);
    m_builder = new GraphUnitOptForSearchSpace(m_displayHandle);
    m_option = new EntityWorldDrawOption(m_builder, arx ? &arx->DataBase() : nullptr, false, KcDbObjectId::kNull,
                                         KcDbObjectId::kNull, 1.0, false, view ? view->GetTextureManager() : nullptr,
                                         kKcGiRegenForTemporary, 0);
    m_option->InitTempWordDraw();
    // Until an entity is drawn, draw shows nothing.
    m_hasContent = false;
}

void KyTempKcDbEntityDraw::worldDrawEntity(KcDbEntity* entity)
{
    if (!m_option || !entity)
        return;
    CurrentOverlay current(this);
    KcGiSubEntityTraitsImp* traits = m_option->GetEntityTraitsImp();
    // -1 means no global lineweight, so the entity's own is kept; the colour override is installed
    // on the same terms.
    if (m_globalLineweight != -1)
        traits->setLineWeightCallback(&GetEntityLineweightCall);
    if (m_useDrawColor)
        traits->setColorCallback(&GetEntityColorCall);
    traits->setupFromEntity(entity, KcDbObjectId::kNull);
    m_option->TempWorldDraw(entity);
    traits->closeLayer();
    // Set even if the entity produced no geometry, so draw then updates the display anyway.
    m_hasContent = true;
}

void KyTempKcDbEntityDraw::endWorldDraw()
{
    delete m_option;
    m_option = nullptr;
    delete m_builder;
    m_builder = nullptr;
}

void KyTempKcDbEntityDraw::clearDisplay()
{
    KyDisplay::ReSetSpaceData(m_displayHandle);
    m_hasContent = false;
}

void KyTempKcDbEntityDraw::clearData()
{
    endWorldDraw();
    KyDisplay::Release(m_displayHandle);
    m_displayHandle = nullptr;
    m_hasContent = false;
}

void KyTempKcDbEntityDraw::draw(KyDrawEventData*)
{
    if (!m_hasContent)
        return;
    // Line weights are shown when this overlay asks for them, otherwise as the shared flag says;
    // the object stays alive across the display update.
    KyVBO::KyGlTmpDrawLineWeight lineWeights(m_lineWeightDisplay ? true : KyVBO::KyGlTmpDrawLineWeight::s_isDraw);
    KyDisplay::UpdateDynmicDrawDisplay(document(), m_displayHandle, m_depthTest);
}

void KyTempKcDbEntityDraw::setDrawColor(int32_t color)
{
    // -1 switches the override off; any other value is read as 0xRRGGBB, e.g. 0x00FF8000 gives red
    // 255, green 128, blue 0, and the top byte is ignored.
    m_useDrawColor = color != -1;
    if (!m_useDrawColor)
        return;
    const uint32_t value = uint32_t(color);
    m_drawColor.setRGB(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value));
    m_drawColor.setColorMethod(KcCmColor::kByColor);
}

int KyTempKcDbEntityDraw::GetEntityColor(KcCmColor* color) const
{
    if (color)
        *color = m_drawColor;
    // Always 1; only the static callbacks answer 0, when no overlay is current.
    return 1;
}

int KyTempKcDbEntityDraw::GetEntityLineweight(KcDb::LineWeight* lineWeight) const
{
    if (lineWeight)
        *lineWeight = KcDb::LineWeight(m_globalLineweight);
    return 1;
}

int KyTempKcDbEntityDraw::GetEntityColorCall(const KcDbEntity*, KcCmColor* color, int64_t)
{
    // A plain function to fit the traits' callback type; the entity and the last argument are not
    // used.
    return s_pCurrentTempKcDbEntityDraw ? s_pCurrentTempKcDbEntityDraw->GetEntityColor(color) : 0;
}

int KyTempKcDbEntityDraw::GetEntityLineweightCall(const KcDbEntity*, KcDb::LineWeight* lineWeight, int64_t)
{
    return s_pCurrentTempKcDbEntityDraw ? s_pCurrentTempKcDbEntityDraw->GetEntityLineweight(lineWeight) : 0;
}
