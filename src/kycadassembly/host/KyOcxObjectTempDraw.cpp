/*
 * Gives a control two temporary overlays in its view's temp-draw manager: an OpenGL overlay for
 * lines and triangles, and an entity overlay. Each is found by its stored id and type. It is
 * created and registered on first use, or when the id no longer names an overlay of its kind, so
 * each call works on a live overlay or does nothing when there is no manager. clearAll removes
 * only the overlays still held and resets both ids, so the next call creates fresh ones.
 */
#include "KyOcxObjectTempDraw.h"

#include "COcxDoc.h"
#include "KyCocosColor.h"
#include "KyOcxObject.h"
#include "KyTempDrawManage.h"
#include "KyTempKcDbEntityDraw.h"
#include "KyTempOpenGLDraw.h"
#include "KyViewBase.h"

namespace
{
// Keeps the id of an overlay of `type` that is still in the manager, or adds
// a new one and takes its id.
template <class Overlay>
Overlay* findOrAdd(KyTempDrawManage* overlays, int32_t& id, int32_t type)
{
    // Without a manager, null is returned and every caller does nothing.
    if (!overlays)
        return nullptr;
    // Id 0 means none yet. A found overlay of another type is left alone and a new one is added.
    if (id != 0) {
        KyTempDraw* found = overlays->get(uint32_t(id));
        if (found && found->type() == type)
            return static_cast<Overlay*>(found);
    }
    auto* overlay = new Overlay();
    overlays->add(overlay);
    id = int32_t(overlay->id());
    return overlay;
}

void removeOwn(KyTempDrawManage* overlays, int32_t id, int32_t type)
{
    // Removes only an overlay that still exists and still has the expected type.
    KyTempDraw* found = overlays && id != 0 ? overlays->get(uint32_t(id)) : nullptr;
    if (found && found->type() == type)
        overlays->remove(id);
}

// Takes the 8-bit channel at the shift as a float from 0 to 255. Example: 0x80FF0000 gives red
// 255, green 0, blue 0 and alpha 128.
float channel(uint32_t color, int shift)
{
    return float((color >> shift) & 0xFF);
}
} // namespace

// The manager is taken once here, so the control's document view must already exist.
KyOcxObjectTempDraw::KyOcxObjectTempDraw(KyOcxObject* control)
    : m_control(control), m_overlays(control->GetDoc()->GetView()->getTempDrawManager())
{
}

KyTempOpenGLDraw* KyOcxObjectTempDraw::linesOverlay()
{
    return findOrAdd<KyTempOpenGLDraw>(m_overlays, m_linesId, KyTempDraw::kOpenGL);
}

KyTempKcDbEntityDraw* KyOcxObjectTempDraw::entityOverlay()
{
    return findOrAdd<KyTempKcDbEntityDraw>(m_overlays, m_entityId, KyTempDraw::kEntity);
}

void KyOcxObjectTempDraw::addLines(const std::vector<KcGePoint3d>& points)
{
    KyTempOpenGLDraw* overlay = linesOverlay();
    if (!overlay)
        return;
    // Points are taken in pairs. Example: 5 points give segments 0-1 and 2-3, and point 4 is
    // dropped.
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        overlay->addLines({points[i], points[i + 1]});
}

void KyOcxObjectTempDraw::addTriangles(const std::vector<KcGePoint3d>& points)
{
    if (KyTempOpenGLDraw* overlay = linesOverlay())
        overlay->addTriangles(points);
}

void KyOcxObjectTempDraw::clear()
{
    // Clears only the lines overlay; the entity overlay is untouched.
    if (KyTempOpenGLDraw* overlay = linesOverlay())
        overlay->clear();
}

void KyOcxObjectTempDraw::setDrawColor(uint32_t color, int32_t entityColor)
{
    if (KyTempOpenGLDraw* overlay = linesOverlay())
        overlay->setColor(ky_cocos2d::Color4F(channel(color, 16), channel(color, 8), channel(color, 0),
                                              channel(color, 24)));
    // -2 leaves the entity overlay's color alone and does not create that overlay.
    if (entityColor == -2)
        return;
    if (KyTempKcDbEntityDraw* overlay = entityOverlay())
        overlay->setDrawColor(entityColor);
}

void KyOcxObjectTempDraw::setDrawOrder(int32_t linesOrder, int32_t entityOrder)
{
    if (KyTempOpenGLDraw* overlay = linesOverlay())
        overlay->setDrawOrder(linesOrder);
    if (KyTempKcDbEntityDraw* overlay = entityOverlay())
        overlay->setDrawOrder(entityOrder);
}

void KyOcxObjectTempDraw::setLineWeightDisplay(bool show, int32_t lineWeight)
{
    if (KyTempKcDbEntityDraw* overlay = entityOverlay()) {
        overlay->setLineWeightDisplay(show);
        overlay->setGlobalLineweight(lineWeight);
    }
}

void KyOcxObjectTempDraw::disableDepthTestKcDbEntitysDisplay(bool disable)
{
    if (KyTempKcDbEntityDraw* overlay = entityOverlay())
        overlay->setEnableDepthTest(!disable);
}

void KyOcxObjectTempDraw::readyKcDbEntitysWorldDraw()
{
    if (KyTempKcDbEntityDraw* overlay = entityOverlay())
        overlay->readyWorldDraw();
}

void KyOcxObjectTempDraw::worldDrawKcDbEntitys(KcDbEntity* entity)
{
    if (!entity)
        return;
    if (KyTempKcDbEntityDraw* overlay = entityOverlay())
        overlay->worldDrawEntity(entity);
}

void KyOcxObjectTempDraw::endWorldDraw()
{
    if (KyTempKcDbEntityDraw* overlay = entityOverlay())
        overlay->endWorldDraw();
}

void KyOcxObjectTempDraw::clearKcDbEntitysDisplay()
{
    if (KyTempKcDbEntityDraw* overlay = entityOverlay())
        overlay->clearDisplay();
    // The view is invalidated so the cleared display gets repainted; freeKcDbEntitysDisplay clears
    // data without this.
    m_control->GetDoc()->GetView()->Invalidate();
}

void KyOcxObjectTempDraw::freeKcDbEntitysDisplay()
{
    if (KyTempKcDbEntityDraw* overlay = entityOverlay())
        overlay->clearData();
}

void KyOcxObjectTempDraw::clearAll()
{
    // An id the manager handed out again after a clear may name another
    // owner's overlay of another kind; that one stays.
    removeOwn(m_overlays, m_linesId, KyTempDraw::kOpenGL);
    removeOwn(m_overlays, m_entityId, KyTempDraw::kEntity);
    // Reset so the next call adds new overlays.
    m_linesId = 0;
    m_entityId = 0;
}
