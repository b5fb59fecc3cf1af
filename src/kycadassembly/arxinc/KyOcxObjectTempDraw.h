#pragma once

#include <cstdint>
#include <vector>

#include "KcGePoint3d.h"
#include "KyExport.h"

class KcDbEntity;
class KyOcxObject;
class KyTempDrawManage;
class KyTempKcDbEntityDraw;
class KyTempOpenGLDraw;

// What a host draws over a control's drawing without touching its database:
// coloured segments and triangles in one overlay, and entities that are not
// in the database, drawn through their own world draw, in another. Both
// overlays live in the temporary-overlay manager of the control's view; each
// operation makes the overlay it needs on first use, and again when the one
// it knew was removed by others. Owned by its control
// (KyOcxObject::getTemoDraw). thread: the host's (OpenGL) thread.
class KYCAD_API KyOcxObjectTempDraw
{
public:
    explicit KyOcxObjectTempDraw(KyOcxObject* control);
    virtual ~KyOcxObjectTempDraw() = default;
    KyOcxObjectTempDraw(const KyOcxObjectTempDraw&) = delete;
    KyOcxObjectTempDraw& operator=(const KyOcxObjectTempDraw&) = delete;

    // Every two points make one segment; an odd last point is left out.
    void addLines(const std::vector<KcGePoint3d>& points);
    // Every three points make one triangle.
    void addTriangles(const std::vector<KcGePoint3d>& points);
    // Empties the lines overlay.
    void clear();
    // The lines overlay takes red = bits 16-23, green = bits 8-15, blue =
    // bits 0-7 and alpha = bits 24-31 of `color` (alpha 0 draws opaque).
    // `entityColor` -2 leaves the entity overlay alone, -1 gives the entities
    // their own colours back, any other value draws them in red = bits
    // 16-23, green = bits 8-15, blue = bits 0-7 of it.
    void setDrawColor(uint32_t color, int32_t entityColor);
    void setDrawOrder(int32_t linesOrder, int32_t entityOrder);
    // Whether the entity overlay shows line weights, and the one it uses
    // (-1: the entities' own).
    void setLineWeightDisplay(bool show, int32_t lineWeight);
    void disableDepthTestKcDbEntitysDisplay(bool disable);
    // Collecting entities: ready, draw each (it needs no database), end.
    void readyKcDbEntitysWorldDraw();
    void worldDrawKcDbEntitys(KcDbEntity* entity);
    void endWorldDraw();
    // Empties the entity overlay and asks the view for a repaint.
    void clearKcDbEntitysDisplay();
    // Drops the entity overlay's graphic data.
    void freeKcDbEntitysDisplay();
    // Removes both overlays from the manager; the next call makes new ones.
    void clearAll();

    // 0 while there is none.
    int32_t linesOverlayId() const { return m_linesId; }
    int32_t entityOverlayId() const { return m_entityId; }

private:
    KyTempOpenGLDraw* linesOverlay();
    KyTempKcDbEntityDraw* entityOverlay();

    int32_t m_linesId = 0;
    int32_t m_entityId = 0;
    KyOcxObject* m_control;
    KyTempDrawManage* m_overlays;
};
