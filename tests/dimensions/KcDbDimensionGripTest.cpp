// Grip editing of the dimension kinds that answer it themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../database/KyDrawingFixture.h"
#include "KcDbDatabase.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDimension.h"
#include "KcDbDimensionImp.h"
#include "KcDbObjectPointer.h"
#include "KyEngineFixture.h"

namespace
{
// Collects only the point list from getGripPoints, checking that the call succeeds and fills
// neither the mode nor the id array; EXPECT is used rather than ASSERT, so the points are still
// returned to the caller when a check fails.
KcArray<KcGePoint3d> gripsOf(const KcDbEntity& entity)
{
    KcArray<KcGePoint3d> points;
    KcArray<int> modes, ids;
    EXPECT_EQ(entity.getGripPoints(points, modes, ids), Kcad::eOk);
    EXPECT_TRUE(modes.isEmpty() && ids.isEmpty());
    return points;
}

// Puts the single index into the array that moveGripPointsAt takes and hands back that call's
// status unchanged.
Kcad::ErrorStatus moveGrip(KcDbEntity& entity, int index, const KcGeVector3d& offset)
{
    KcArray<int> indices;
    indices.append(index);
    return entity.moveGripPointsAt(indices, offset);
}
} // namespace

class DimensionGrips : public NewDrawingTest
{
protected:
    // Opens the database's current dimension style for write and sets its Dimtmove to 1 or 0; the
    // record is released when the pointer leaves scope, so later grip queries read the new value.
    void setTextMoves(bool moves)
    {
        KcDbObjectPointer<KcDbDimStyleTableRecord> style(database->dimstyle(), KcDb::kForWrite);
        ASSERT_EQ(style.m_openStatus, Kcad::eOk);
        style.m_pObject->setDimtmove(moves ? 1 : 0);
    }

    // Builds a horizontal rotated dimension from (0,0,0) to (10,0,0) with its line through
    // (5,3,0), bound to the current style and with its text placed at (7,4,0) off that line.
    std::unique_ptr<KcDbRotatedDimension> rotated()
    {
        auto made = std::make_unique<KcDbRotatedDimension>(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0),
                                                           KcGePoint3d(5, 3, 0));
        made->setDimensionStyle(database->dimstyle());
        made->setTextPosition(KcGePoint3d(7, 4, 0));
        return made;
    }
};

// The grip list is read at query time from the style: with Dimtmove 0 there are three grips, the
// third being the line point; with 1 a text grip at (7,4,0) comes before it, making four; once the
// text sits on the line point (5,3,0) the two coincide and the list falls back to three.
TEST_F(DimensionGrips, RotatedGripsFollowWhetherTheTextMoves)
{
    setTextMoves(false);
    std::unique_ptr<KcDbRotatedDimension> dimension = rotated();
    KcArray<KcGePoint3d> grips = gripsOf(*dimension);
    ASSERT_EQ(grips.length(), 3);
    EXPECT_EQ(grips[2], KcGePoint3d(5, 3, 0));

    setTextMoves(true);
    grips = gripsOf(*dimension);
    ASSERT_EQ(grips.length(), 4);
    EXPECT_EQ(grips[2], KcGePoint3d(7, 4, 0));
    EXPECT_EQ(grips[3], KcGePoint3d(5, 3, 0));

    dimension->setTextPosition(KcGePoint3d(5, 3, 0));
    grips = gripsOf(*dimension);
    ASSERT_EQ(grips.length(), 3);
    EXPECT_EQ(grips[2], KcGePoint3d(5, 3, 0));
}

TEST_F(DimensionGrips, TheRotatedTextGripMovesTextOrLine)
{
    setTextMoves(true);
    std::unique_ptr<KcDbRotatedDimension> dimension = rotated();
    // With Dimtmove 1, index 2 is the text grip, so the offset (1,1) moves only the text from
    // (7,4) to (8,5) and leaves the line point at (5,3).
    EXPECT_EQ(moveGrip(*dimension, 2, KcGeVector3d(1, 1, 0)), Kcad::eOk);
    EXPECT_EQ(dimension->textPosition(), KcGePoint3d(8, 5, 0));
    EXPECT_EQ(dimension->dimLinePoint(), KcGePoint3d(5, 3, 0));

    setTextMoves(false);
    // setTextPosition in rotated() leaves the default-position flag set; with Dimtmove 0, index 2
    // is the line point, so (5,3) plus (1,1) gives (6,4), the text is placed on it, and the flag
    // switches to a set position.
    dimension = rotated();
    ASSERT_TRUE(dimension->isUsingDefaultTextPosition());
    EXPECT_EQ(moveGrip(*dimension, 2, KcGeVector3d(1, 1, 0)), Kcad::eOk);
    EXPECT_EQ(dimension->textPosition(), KcGePoint3d(6, 4, 0));
    EXPECT_EQ(dimension->dimLinePoint(), KcGePoint3d(6, 4, 0));
    EXPECT_FALSE(dimension->isUsingDefaultTextPosition());

    // Index 0 is the first extension line origin, moved alone by the offset from (0,0,0) to
    // (0,-1,0).
    EXPECT_EQ(moveGrip(*dimension, 0, KcGeVector3d(0, -1, 0)), Kcad::eOk);
    EXPECT_EQ(dimension->xLine1Point(), KcGePoint3d(0, -1, 0));
}

TEST_F(DimensionGrips, AlignedExtensionGripsCarryTheDimensionLine)
{
    KcDbAlignedDimension dimension(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(3, 5, 0));
    ASSERT_EQ(gripsOf(dimension).length(), 3);
    // Index 1 is the second extension point, moved from (10,0) to (10,10); the dimension line
    // point is moved with it, here from (3,5,0) to (4,6,0).
    EXPECT_EQ(moveGrip(dimension, 1, KcGeVector3d(0, 10, 0)), Kcad::eOk);
    EXPECT_EQ(dimension.xLine2Point(), KcGePoint3d(10, 10, 0));
    EXPECT_TRUE(dimension.dimLinePoint().isEqualTo(KcGePoint3d(4, 6, 0)));
}

TEST_F(DimensionGrips, RadialGripsKeepTheTextBeyondTheChordPoint)
{
    // Text starts 5 beyond the chord point; dragging the centre (index 0) to (0,-10) keeps the
    // chord point, and the text is placed 5 beyond it along the new centre-to-chord direction
    // (10,10)/√200, giving 10+5·0.7071 = 13.5355 and 0+3.5355.
    KcDbRadialDimension dimension(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), 1.0);
    dimension.setTextPosition(KcGePoint3d(15, 0, 0));
    ASSERT_EQ(gripsOf(dimension).length(), 2);
    EXPECT_EQ(moveGrip(dimension, 0, KcGeVector3d(0, -10, 0)), Kcad::eOk);
    EXPECT_EQ(dimension.chordPoint(), KcGePoint3d(10, 0, 0));
    EXPECT_EQ(dimension.center(), KcGePoint3d(0, -10, 0));
    EXPECT_NEAR(dimension.textPosition().x, 13.535533905932738, 1e-12);
    EXPECT_NEAR(dimension.textPosition().y, 3.5355339059327378, 1e-12);

    // The centre dragged onto the chord point leaves no direction.
    EXPECT_EQ(moveGrip(dimension, 0, KcGeVector3d(10, 10, 0)), Kcad::eOk);
    // With no direction left, the text is put on the chord point itself.
    EXPECT_EQ(dimension.textPosition(), KcGePoint3d(10, 0, 0));

    // Text starts 2 beyond the chord point (10,0); index 1 is the far chord point, and moving it
    // to (-10,-20) turns the far-to-chord direction to 45°, so the text lands 2 along that from
    // (10,0).
    KcDbDiametricDimension diametric(KcGePoint3d(10, 0, 0), KcGePoint3d(-10, 0, 0), 1.0);
    diametric.setTextPosition(KcGePoint3d(12, 0, 0));
    ASSERT_EQ(gripsOf(diametric).length(), 3);
    EXPECT_EQ(moveGrip(diametric, 1, KcGeVector3d(0, -20, 0)), Kcad::eOk);
    EXPECT_EQ(diametric.farChordPoint(), KcGePoint3d(-10, -20, 0));
    // The per-axis share of the 2-unit text distance along a 45° direction, √2.
    const double far = 2.0 / std::sqrt(2.0);
    EXPECT_TRUE(diametric.textPosition().isEqualTo(KcGePoint3d(10 + far, far, 0)));
}

TEST_F(DimensionGrips, TheTwoLineAngularArcGripCarriesTheText)
{
    setTextMoves(false);
    // The lines run along the x and y axes through the origin; with Dimtmove 0 the arc point (4,4)
    // is the only grip, and moving it by (1,1) takes the text to (5,5) with it.
    KcDb2LineAngularDimension dimension(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(0, 0, 0),
                                        KcGePoint3d(0, 10, 0), KcGePoint3d(4, 4, 0));
    dimension.setDimensionStyle(database->dimstyle());
    const KcArray<KcGePoint3d> grips = gripsOf(dimension);
    ASSERT_EQ(grips.length(), 1);
    EXPECT_EQ(grips[0], KcGePoint3d(4, 4, 0));
    EXPECT_EQ(moveGrip(dimension, 0, KcGeVector3d(1, 1, 0)), Kcad::eOk);
    EXPECT_EQ(dimension.arcPoint(), KcGePoint3d(5, 5, 0));
    EXPECT_EQ(dimension.textPosition(), KcGePoint3d(5, 5, 0));
}

TEST_F(DimensionGrips, IndicesThatNameNoGripChangeNothing)
{
    std::unique_ptr<KcDbRotatedDimension> dimension = rotated();
    // Clears the regeneration mark first, so the later check shows that the out-of-range index 7
    // still marks the block while no point or text moves.
    dimension->SetUpDimBlock(false);
    EXPECT_EQ(moveGrip(*dimension, 7, KcGeVector3d(1, 1, 0)), Kcad::eOk);
    EXPECT_EQ(dimension->textPosition(), KcGePoint3d(7, 4, 0));
    EXPECT_EQ(dimension->dimLinePoint(), KcGePoint3d(5, 3, 0));
    EXPECT_TRUE(dimension->getKcDbDimensionImp()->needsRegeneration()) << "write access was asserted";

    // An empty index array returns eOk for both kinds and leaves the radial centre and the rotated
    // first extension point where they were.
    const KcArray<int> none;
    KcDbRadialDimension radial(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), 1.0);
    EXPECT_EQ(radial.moveGripPointsAt(none, KcGeVector3d(1, 1, 0)), Kcad::eOk);
    EXPECT_EQ(dimension->moveGripPointsAt(none, KcGeVector3d(1, 1, 0)), Kcad::eOk);
    EXPECT_EQ(radial.center(), KcGePoint3d(0, 0, 0));
    EXPECT_EQ(dimension->xLine1Point(), KcGePoint3d(0, 0, 0));
}
