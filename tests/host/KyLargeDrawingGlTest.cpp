// Frames of large drawings at their extents, as a host shows them after
// opening: every entity is drawn, however many the frame holds and however
// many of them are smaller than a pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KyDraw.h"
#include "KyGlTestSupport.h"
#include "KyViewData.h"
#include "KyWindowedControlFixture.h"

namespace
{
// The drawings are 200 pixels wide at their extents: 1000 lines a column.
constexpr int kLines = 200000;
constexpr int kReferences = 100000;
constexpr int kLayers = 8;
} // namespace

class LargeDrawingGl : public WindowedControlTest
{
protected:
    // A new layer named `name`.
    KcDbObjectId addLayer(const std::string& name)
    {
        return addSymbolRecord<KcDbLayerTable>(control->getDatabase(), name.c_str(), new KcDbLayerTableRecord());
    }
    // Entity i of `count`, made by `make`, appended to `block`.
    template <class Make>
    void appendEach(const KcDbObjectId& block, int count, Make make)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> record(block, KcDb::kForWrite);
        ASSERT_EQ(record.m_openStatus, Kcad::eOk);
        for (int i = 0; i < count; ++i) {
            KcDbEntity* entity = make(i);
            ASSERT_EQ(record.m_pObject->appendAcDbEntity(entity), Kcad::eOk);
            entity->close();
        }
    }
    // The host's steps after opening a drawing: zoom to the extents,
    // regenerate, draw one frame. The frame.
    KyGlImage frameAtExtents()
    {
        KyDrawApp::ZoomE(control);
        control->Regen(nullptr);
        KyGlFrameCapture capture(control->GetDoc());
        KyDraw::UpdateDisplay(control, true);
        EXPECT_EQ(capture.frames(), 1);
        return capture.last();
    }
    // The pixel columns from drawing x = `from` to x = `to` in which no
    // pixel of the frame is drawn.
    std::vector<int> emptyColumns(const KyGlImage& image, double from, double to) const
    {
        const int first = int(std::ceil(view()->DToV(KcGePoint3d(from, 0, 0)).x));
        const int last = int(std::floor(view()->DToV(KcGePoint3d(to, 0, 0)).x));
        EXPECT_GT(last - first, image.width / 2) << "the extents fill the view";
        std::vector<int> empty;
        for (int x = std::max(first, 0); x <= std::min(last, image.width - 1); ++x) {
            bool drawn = false;
            for (int y = 0; y < image.height && !drawn; ++y) {
                const KyGlImage::Pixel pixel = image.at(x, y);
                drawn = pixel.r + pixel.g + pixel.b > 0;
            }
            if (!drawn)
                empty.push_back(x);
        }
        return empty;
    }
    KcDbObjectId modelSpace() const { return control->getDatabase()->currentSpaceId(); }
};

// Line i from (i, 0) to (i, 1): the lines of one pixel column follow one
// another, as do the pools that hold them.
TEST_F(LargeDrawingGl, EveryColumnOfLinesInOneLayerIsDrawn)
{
    appendEach(modelSpace(), kLines, [](int i) { return new KcDbLine(KcGePoint3d(i, 0, 0), KcGePoint3d(i, 1, 0)); });
    const std::vector<int> empty = emptyColumns(frameAtExtents(), 0, kLines - 1);
    EXPECT_TRUE(empty.empty()) << empty.size() << " empty columns, the first at x = " << empty.front();
}

TEST_F(LargeDrawingGl, EveryColumnOfLinesOverEightLayersIsDrawn)
{
    std::vector<KcDbObjectId> layers;
    for (int i = 0; i < kLayers; ++i)
        layers.push_back(addLayer("L" + std::to_string(i)));
    appendEach(modelSpace(), kLines, [&layers](int i) {
        auto* line = new KcDbLine(KcGePoint3d(i, 0, 0), KcGePoint3d(i, 1, 0));
        line->setLayer(layers[size_t(i % kLayers)]);
        return line;
    });
    const std::vector<int> empty = emptyColumns(frameAtExtents(), 0, kLines - 1);
    EXPECT_TRUE(empty.empty()) << empty.size() << " empty columns, the first at x = " << empty.front();
}

// Reference i at (2i, 0) of a block of a short line, drawn as a block
// drawing of DXF files is (not instanced) and as an instanced block.
TEST_F(LargeDrawingGl, EveryColumnOfBlockReferencesIsDrawn)
{
    for (const bool instanced : {false, true}) {
        SCOPED_TRACE(instanced ? "instanced" : "drawn per reference");
        control->getDatabase()->ReInit();
        auto* record = new KcDbBlockTableRecord();
        record->setIsInstanceworldDraw(instanced);
        const KcDbObjectId block = addSymbolRecord<KcDbBlockTable>(control->getDatabase(), "SHORT", record);
        appendEach(block, 1, [](int) { return new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 1, 0)); });
        appendEach(modelSpace(), kReferences,
                   [&block](int i) { return new KcDbBlockReference(KcGePoint3d(2.0 * i, 0, 0), block); });
        const std::vector<int> empty = emptyColumns(frameAtExtents(), 0, 2.0 * (kReferences - 1));
        EXPECT_TRUE(empty.empty()) << empty.size() << " empty columns, the first at x = " << empty.front();
    }
}
