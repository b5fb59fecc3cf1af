#include <gtest/gtest.h>

#include "KcDbLine.h"
#include "KcDbPoint.h"
#include "KyDocumentFixture.h"
#include "KyZoomFunctions.h"

namespace
{
using Zoom = DocumentTest;

void expectPoint(const KcGePoint3d& actual, const KcGePoint3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

TEST_F(Zoom, ExtentsOfOnePointGiveAWindowTwoTenThousandthsWide)
{
    appendTo(database().modelSpace(), new KcDbPoint(KcGePoint3d(5, 6, 7)));
    bool regen = true;
    EXPECT_TRUE(Ky::ZoomE(nullptr, regen, false, false));
    EXPECT_FALSE(regen);
    ASSERT_EQ(view.zoomCount(), 1);
    expectPoint(view.lastZoomMin(), KcGePoint3d(5 - 1e-4, 6 - 1e-4, 7 - 1e-4));
    expectPoint(view.lastZoomMax(), KcGePoint3d(5 + 1e-4, 6 + 1e-4, 7 + 1e-4));

    // A horizontal line keeps its length and gets a height.
    appendTo(database().modelSpace(), new KcDbLine(KcGePoint3d(-5, 6, 7), KcGePoint3d(5, 6, 7)));
    EXPECT_TRUE(Ky::ZoomE(doc->KcApDoc(), false, false));
    expectPoint(view.lastZoomMin(), KcGePoint3d(-5, 6 - 1e-4, 7 - 1e-4));
    expectPoint(view.lastZoomMax(), KcGePoint3d(5, 6 + 1e-4, 7 + 1e-4));
}

TEST_F(Zoom, ExtentsOfAnEmptySpaceLeaveTheViewAsItWas)
{
    bool regen = true;
    EXPECT_FALSE(Ky::ZoomE(nullptr, regen, false, false));
    EXPECT_FALSE(regen);
    EXPECT_EQ(view.zoomCount(), 0);
    EXPECT_EQ(view.center(), KcGePoint2d(0, 0));
}

TEST_F(Zoom, ExtentsNeedASpaceAndViewData)
{
    appendTo(database().modelSpace(), new KcDbPoint(KcGePoint3d(1, 1, 0)));
    bool regen = false;
    EXPECT_FALSE(Ky::ZoomE(nullptr, KcDbObjectId::kNull, regen, &database(), false, false));
    EXPECT_FALSE(Ky::ZoomE(KyLayoutViewport::HandleOf(&view), KcDbObjectId::kNull, regen, nullptr, false, false));
    EXPECT_TRUE(Ky::ZoomE(KyLayoutViewport::HandleOf(&view), KcDbObjectId::kNull, regen, &database(), false, false));
    EXPECT_EQ(view.zoomCount(), 1);
}

TEST_F(Zoom, ScaleBelowTheSmallestFactorLeavesTheViewAsItWas)
{
    EXPECT_FALSE(Ky::ZoomScale(100.0, 50.0, 1e-6));
    EXPECT_FALSE(Ky::ZoomScale(1e-6));
    EXPECT_EQ(view.zoomScaleCount(), 0);
    EXPECT_EQ(view.unitsPerPixel(), 1.0);

    // The centred form zooms about the middle of the view.
    EXPECT_TRUE(Ky::ZoomScale(2.0));
    EXPECT_EQ(view.unitsPerPixel(), 0.5);
    EXPECT_EQ(view.center(), KcGePoint2d(0, 0));
    // The other keeps the drawing point under the pixel: (50, 25) of the
    // window shows (-25, 12.5).
    EXPECT_TRUE(Ky::ZoomScale(50.0, 25.0, 0.5, doc->KcApDoc()));
    EXPECT_EQ(view.unitsPerPixel(), 1.0);
    EXPECT_NEAR(view.center().x, 25.0, 1e-12);
    EXPECT_NEAR(view.center().y, -12.5, 1e-12);
}

TEST_F(Zoom, FunctionsWithoutADocumentOrItsViewAnswerFalse)
{
    KyDocArx windowless;
    struct
    {
        const char* name;
        KcApDocument* doc;
        bool activeDocument;
    } cases[] = {
        {"no document, none active", nullptr, false},
        {"a document without view", windowless.KcApDoc(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ky::SetActiveDoc(c.activeDocument ? doc.get() : nullptr);
        bool regen = false;
        EXPECT_FALSE(Ky::ZoomW(0, 0, 0, 10, 10, 0, c.doc));
        EXPECT_FALSE(Ky::ZoomCenter(1, 1, c.doc));
        EXPECT_FALSE(Ky::ZoomOffset(1, 1, c.doc));
        EXPECT_FALSE(Ky::ZoomScale(2.0, c.doc));
        EXPECT_FALSE(Ky::ZoomE(c.doc, regen, false, false));
    }
    EXPECT_EQ(view.zoomCount(), 0);
}

TEST_F(Zoom, WindowGivesTheRegenerationFlagWhenAskedFor)
{
    bool regen = false;
    EXPECT_TRUE(Ky::ZoomW(10, 20, 0, 0, 0, 0, nullptr, &regen));
    EXPECT_FALSE(regen);
    expectPoint(view.lastZoomMin(), KcGePoint3d(0, 0, 0));
    expectPoint(view.lastZoomMax(), KcGePoint3d(10, 20, 0));
    view.SetRegenerateOnZoom(true);
    EXPECT_TRUE(Ky::ZoomW(0, 0, 0, 1, 1, 0, nullptr, &regen));
    EXPECT_TRUE(regen);
    EXPECT_TRUE(Ky::ZoomW(0, 0, 0, 1, 1, 0));
    EXPECT_EQ(view.zoomCount(), 3);
}

TEST_F(Zoom, CentreKeepsThePresentScale)
{
    view.SetWindow(KcGePoint2d(0, 0), 200.0, 100.0, 0.5, 0.0);
    EXPECT_TRUE(Ky::ZoomCenter(30.0, 40.0));
    expectPoint(view.lastZoomMin(), KcGePoint3d(30.0 - 50.0, 40.0 - 25.0, 0.0));
    expectPoint(view.lastZoomMax(), KcGePoint3d(30.0 + 50.0, 40.0 + 25.0, 0.0));
}

TEST_F(Zoom, WindowOfADisplayHandleClearsTheFlagBeforeZooming)
{
    void* handle = KyLayoutViewport::HandleOf(&view);
    bool regen = true;
    EXPECT_TRUE(Ky::ZoomWImp(0, 0, 0, 4, 2, 0, handle, regen, false, false));
    EXPECT_FALSE(regen);
    view.SetRegenerateOnZoom(true);
    EXPECT_TRUE(Ky::ZoomWImp(0, 0, 0, 4, 2, 0, handle, regen, false, false));
    EXPECT_TRUE(regen);
    EXPECT_FALSE(Ky::ZoomWImp(0, 0, 0, 4, 2, 0, nullptr, regen, false, false));
    EXPECT_FALSE(regen);
    EXPECT_EQ(view.zoomCount(), 2);
}

TEST_F(Zoom, OffsetMovesTheDrawingAgainstThePixels)
{
    EXPECT_TRUE(Ky::ZoomOffset(10.0, 5.0));
    // Ten pixels right and five down of the middle is the new middle.
    EXPECT_EQ(view.center(), KcGePoint2d(10.0, -5.0));
}
} // namespace
