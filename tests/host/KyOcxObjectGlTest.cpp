#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "COcxDoc.h"
#include "KcDbDatabase.h"
#include "KyDisplay.h"
#include "KyGlTestSupport.h"
#include "KyHostShellFixture.h"
#include "KyWindowedControlFixture.h"
#include "KyLayoutViewport.h"
#include "KyLayoutViewportComponent.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyViewBase.h"
#include "KyViewData.h"

using KyOcxObjectGl = WindowedControlTest;

TEST_F(KyOcxObjectGl, ControlInAParentWindowShowsTheCurrentLayout)
{
    double width = 0;
    double height = 0;
    KyDraw::GetViewSize(control, width, height);
    EXPECT_EQ(width, 200.0);
    EXPECT_EQ(height, 100.0);
    EXPECT_EQ(KyDraw::GetCurOcxHandle(), control);
    KyLayoutViewportComponent* model = control->GetDoc()->GetModelSpaceViewprotComponent();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->DisplayHandle(), control->GetDoc()->DisplayHandle());
    EXPECT_TRUE(control->GetDoc()->IsModelSpace());

    control->getDatabase()->ReInit();
    model = control->GetDoc()->GetModelSpaceViewprotComponent();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->DisplayHandle(), control->GetDoc()->DisplayHandle());
}

TEST_F(KyOcxObjectGl, LineWeightDisplayAnswersThePreviousValue)
{
    const bool initial = view()->IsShowWidth();
    KyViewBase* drawing = control->GetDoc()->GetView();
    drawing->SetStatusDirtyForOpenGLDraw(false);
    EXPECT_EQ(control->showLineWeight(initial), initial);
    EXPECT_EQ(view()->IsShowWidth(), initial);
    EXPECT_FALSE(drawing->isDirtyStatusForOpenGLDraw());

    EXPECT_EQ(control->showLineWeight(!initial), initial);
    EXPECT_EQ(view()->IsShowWidth(), !initial);
    EXPECT_TRUE(drawing->isDirtyStatusForOpenGLDraw());
}

TEST_F(KyOcxObjectGl, LengthsAndPointsConvertThroughTheView)
{
    const double perPixel = KyDraw::ViewLongToDocCoord(control, 1.0);
    ASSERT_GT(perPixel, 0.0);
    EXPECT_DOUBLE_EQ(KyDraw::ViewLongToDocCoord(control, 4.0), 4.0 * perPixel);
    EXPECT_EQ(KyDraw::DocLongToViewCoord(control, 2.9 * perPixel), 2);
    EXPECT_EQ(KyDraw::DocLongToViewCoord(control, -2.9 * perPixel), -2);

    const KcGePoint3d left = KyDraw::ViewToDocCoord(control, KcGePoint3d(10, 50, 0));
    const KcGePoint3d right = KyDraw::ViewToDocCoord(control, KcGePoint3d(110, 50, 0));
    EXPECT_EQ(left.z, 0.0);
    EXPECT_NEAR(right.distanceTo(left), 100.0 * perPixel, 1e-6 * perPixel);

    // The colour word has red in its low byte.
    KyDraw::SetViewColor(control, 0x00336699);
    EXPECT_EQ(KyDraw::GetViewColor(control), 0x00336699u);
    const KyPixel colour = view()->GetViewColor();
    EXPECT_EQ(colour.r, 0x99);
    EXPECT_EQ(colour.g, 0x66);
    EXPECT_EQ(colour.b, 0x33);
}

TEST_F(KyOcxObjectGl, ImmediateRedrawDrawsTheWaitingEntitiesFirst)
{
    const int before = control->GetDoc()->WaitDisplayDrawCount();
    KyDraw::UpdateDisplay(nullptr, true);
    EXPECT_EQ(control->GetDoc()->WaitDisplayDrawCount(), before + 1);
}
