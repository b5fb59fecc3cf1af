#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../database/KyDrawingFixture.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbSpatialFilter.h"
#include "KyDisplayBlockReocrdSpaces.h"
#include "KyTestViews.h"

// A view whose instances are those of the instanced display it is given.
class KyInstanceTestView : public KyTestView
{
public:
    KyInstanceTestView() : KyTestView(nullptr) {}
    void onDrawInstance(KyOpenGLRenderingManage* manager, KyViewData* viewData, KyVBO::stuDrawParam* param) override
    {
        ++instanceDraws;
        if (spaces)
            spaces->draw(manager, viewData, param);
    }
    KyDisplayBlockReocrdSpaces* spaces = nullptr;
    int instanceDraws = 0;
};

// A new drawing in which tests build blocks, layers and references in a few
// lines.
class KyBlockInstanceDrawing
{
public:
    KyBlockInstanceDrawing() : owned(std::make_unique<KcDbDatabase>(true, true)), database(owned.get()) {}
    // Builds in a document's drawing (not owned; it outlives this).
    explicit KyBlockInstanceDrawing(KcDbDatabase* existing) : database(existing) {}

    KcDbObjectId model() const { return database->modelSpace(); }
    KcDbObjectId zeroLayer() const { return database->zeroLayerId(); }

    // A new block record; instanced unless told otherwise.
    KcDbObjectId addBlock(bool instanced = true)
    {
        auto* record = new KcDbBlockTableRecord();
        record->setIsInstanceworldDraw(instanced);
        const std::string name = "B" + std::to_string(++m_blocks);
        return addSymbolRecord<KcDbBlockTable>(database, name.c_str(), record);
    }
    KcDbObjectId addLayer(const char* name, bool frozen = false, bool off = false)
    {
        auto* layer = new KcDbLayerTableRecord();
        layer->setIsFrozen(frozen);
        layer->setIsOff(off);
        return addSymbolRecord<KcDbLayerTable>(database, name, layer);
    }
    void setLayerColour(const KcDbObjectId& layer, uint8_t red, uint8_t green, uint8_t blue)
    {
        KcDbObjectPointer<KcDbLayerTableRecord> open(layer, KcDb::kForWrite);
        KcCmColor colour;
        colour.setRGB(red, green, blue);
        open.m_pObject->setColor(colour);
    }
    // A line of the block, on layer "0" unless a layer is given, by layer.
    KcDbObjectId addLine(const KcDbObjectId& block, const KcGePoint3d& from, const KcGePoint3d& to,
                         const KcDbObjectId& layer = KcDbObjectId::kNull)
    {
        auto* line = new KcDbLine(from, to);
        const KcDbObjectId id = appendTo(block, line);
        KcDbObjectPointer<KcDbEntity> open(id, KcDb::kForWrite);
        open.m_pObject->setLayer(layer.isNull() ? zeroLayer() : layer);
        KcCmColor byLayer;
        byLayer.setColorMethod(KcCmColor::kByLayer);
        open.m_pObject->setColor(byLayer);
        return id;
    }
    // A reference to `block` in `owner` at `position`, on layer "0" unless
    // a layer is given, by layer.
    KcDbObjectId addReference(const KcDbObjectId& owner, const KcDbObjectId& block, const KcGePoint3d& position,
                              const KcDbObjectId& layer = KcDbObjectId::kNull, int32_t drawOrder = 0)
    {
        const KcDbObjectId id = appendTo(owner, new KcDbBlockReference(position, block));
        KcDbObjectPointer<KcDbEntity> open(id, KcDb::kForWrite);
        open.m_pObject->setLayer(layer.isNull() ? zeroLayer() : layer);
        KcCmColor byLayer;
        byLayer.setColorMethod(KcCmColor::kByLayer);
        open.m_pObject->setColor(byLayer);
        open.m_pObject->SetDrawOrder(drawOrder);
        return id;
    }
    // Clips the reference to the polygon (block coordinates).
    void clip(const KcDbObjectId& reference, const KcArray<KcGePoint2d>& polygon, bool inverted = false)
    {
        KcDbObjectId filter;
        {
            KcDbObjectPointer<KcDbBlockReference> open(reference, KcDb::kForWrite);
            ASSERT_EQ(open.m_openStatus, Kcad::eOk);
            filter = open.m_pObject->createSpatialFilter();
        }
        KcDbObjectPointer<KcDbSpatialFilter> open(filter, KcDb::kForWrite);
        ASSERT_EQ(open.m_openStatus, Kcad::eOk);
        open.m_pObject->setBoundary(polygon);
        open.m_pObject->setFilterInverted(inverted);
    }

    std::unique_ptr<KcDbDatabase> owned;
    KcDbDatabase* database;

private:
    int m_blocks = 0;
};

// The points of a rectangle, counter-clockwise from its lower-left corner.
inline KcArray<KcGePoint2d> rectangle(double x1, double y1, double x2, double y2)
{
    KcArray<KcGePoint2d> points;
    for (const KcGePoint2d& p : {KcGePoint2d(x1, y1), KcGePoint2d(x2, y1), KcGePoint2d(x2, y2), KcGePoint2d(x1, y2)})
        points.append(p);
    return points;
}
