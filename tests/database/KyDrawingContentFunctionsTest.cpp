/*
 * Tests drawing-content helpers on the DocumentTest drawing: whether a layer may be purged, adding
 * MText with or without an owning block record, the case of block record names, and the z-keeping
 * offset and split of curves. UselessLayer's SetUp builds one layer per situation: used in model
 * space, used only inside a block, used only by an erased line, current, unused, and one left for
 * a test to draw on. Each case name therefore states how its layer is used. The curve tests
 * compare each z-keeping function against the line's own member and free every produced line
 * through endsOfAndFree.
 */
#include <gtest/gtest.h>

#include <string>

#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcRxClass.h"
#include "KyCurveZValueFunctions.h"
#include "KyDocumentFixture.h"
#include "KyDrawingContentFunctions.h"
#include "KyIdList.h"

namespace
{
// The document's drawing with layers used in the ways that decide whether
// they may be purged.
class UselessLayer : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // Each layer is added as a closed record, and only its name and the entities put on it
        // below tell them apart.
        for (const char* name : {"Used", "InBlock", "Erased", "Current", "Free", "Drawn"})
            addSymbolRecord<KcDbLayerTable>(&database(), name, new KcDbLayerTableRecord());
        lineOn("Used", database().modelSpace());
        // A block record apart from the spaces, so that InBlock is used only inside a block
        // definition.
        const KcDbObjectId block = addBlockRecord("Block");
        lineOn("InBlock", block);
        const KcDbObjectId erased = lineOn("Erased", database().modelSpace());
        // Its only line is erased, so Erased is referenced only by a dead entity.
        KcDbObjectPointer<KcDbEntity> line(erased, KcDb::kForWrite);
        ASSERT_EQ(line.m_pObject->erase(), Kcad::eOk);
        // Current becomes the current layer and gets no entity.
        ASSERT_EQ(database().setClayer(layerId("Current")), Kcad::eOk);
    }

    // Looks a layer up by name; a failed lookup fails the test and returns a null id.
    KcDbObjectId layerId(const char* name)
    {
        KcDbSymbolTablePointer<KcDbLayerTable> layers(&database(), KcDb::kForRead);
        KcDbObjectId id;
        EXPECT_EQ(layers.m_pObject->getAt(name, id), Kcad::eOk);
        return id;
    }

    KcDbObjectId addBlockRecord(const char* name)
    {
        return addSymbolRecord<KcDbBlockTable>(&database(), name, new KcDbBlockTableRecord());
    }

    // A line from (0,0,0) to (1,1,0) on the named layer, appended to the block and closed, whose
    // id is returned.
    KcDbObjectId lineOn(const char* layer, const KcDbObjectId& blockId)
    {
        auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
        EXPECT_EQ(line->setLayer(layerId(layer)), Kcad::eOk);
        return appendTo(blockId, line);
    }
};

TEST_F(UselessLayer, OnlyALayerThatIsNoneOrThatNoLiveEntityUsesMayBePurged)
{
    // DEFPOINTS in any case and layer 0 may never be purged; an unknown name counts as purgeable,
    // as do a layer only an erased line used and one nothing used.
    const struct
    {
        const char* name;
        bool useless;
    } cases[] = {
        {"DEFPOINTS", false}, {"Defpoints", false}, {"0", false},     {"NoSuchLayer", true},
        {"Current", false},   {"InBlock", false},   {"Used", false},  {"Erased", true},
        {"Free", true},
    };
    // Each layer is asked twice, once of the given database and once of the current drawing, which
    // is the same database here.
    for (const auto& c : cases) {
        EXPECT_EQ(Ky::isUselessLayer(c.name, &database()), c.useless) << c.name;
        EXPECT_EQ(Ky::isUselessLayer(c.name), c.useless) << c.name << " in the current drawing";
    }
    // Without an active document, the call with no database answers false.
    Ky::SetActiveDoc(nullptr);
    EXPECT_FALSE(Ky::isUselessLayer("Free")) << "no drawing to ask";
}

TEST_F(UselessLayer, EntitiesOfASpaceOpenForWriteStillCount)
{
    // Drawn only gets its line here, after SetUp.
    lineOn("Drawn", database().modelSpace());
    // Model space stays open for write while the layer is asked about, and its entities must still
    // be found.
    KcDbObjectPointer<KcDbBlockTableRecord> modelSpace(database().modelSpace(), KcDb::kForWrite);
    ASSERT_EQ(modelSpace.m_openStatus, Kcad::eOk);
    EXPECT_FALSE(Ky::isUselessLayer("Drawn", &database()));
    EXPECT_TRUE(Ky::isUselessLayer("Free", &database()));
}

using MText = DocumentTest;

TEST_F(MText, AddingSetsEveryValueAndAppendsOnlyToAGivenRecord)
{
    // A null owner leaves the MText outside any database, and the escaped contents are stored as
    // given.
    KcDbMText* loose = Ky::AddMText(nullptr, "{\\Lhello}", KcGePoint3d(1, 2, 3), 40.0, 2.5, 0.5,
                                    KcGeVector3d(0, 1, 0), KcDbMText::kMiddleCenter, KcDbMText::kTtoB, 1.5,
                                    KcDb::kExactly);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->database(), nullptr);
    EXPECT_TRUE(loose->objectId().isNull());
    EXPECT_STREQ(loose->contents(), "{\\Lhello}");
    EXPECT_EQ(loose->location(), KcGePoint3d(1, 2, 3));
    EXPECT_EQ(loose->width(), 40.0);
    EXPECT_EQ(loose->textHeight(), 2.5);
    EXPECT_EQ(loose->rotation(), double(0.5f));
    EXPECT_EQ(loose->storedDirection(), KcGeVector3d(0, 1, 0));
    EXPECT_EQ(loose->attachment(), KcDbMText::kMiddleCenter);
    EXPECT_EQ(loose->flowDirection(), KcDbMText::kTtoB);
    EXPECT_EQ(loose->lineSpacingFactor(), 1.5);
    EXPECT_EQ(loose->lineSpacingStyle(), KcDb::kExactly);
    // A loose MText belongs to the caller, who deletes it.
    delete loose;

    KcDbObjectPointer<KcDbBlockTableRecord> modelSpace(database().modelSpace(), KcDb::kForWrite);
    ASSERT_EQ(modelSpace.m_openStatus, Kcad::eOk);
    // With a write-open record, the MText is appended to it and handed back still open for write,
    // so the caller closes it.
    KcDbMText* placed = Ky::AddMText(modelSpace.m_pObject, "text", KcGePoint3d(), 0.0, 1.0, 0.0,
                                     KcGeVector3d(1, 0, 0), KcDbMText::kTopLeft, KcDbMText::kLtoR, 1.0,
                                     KcDb::kAtLeast);
    EXPECT_EQ(placed->database(), &database());
    EXPECT_EQ(placed->ownerId(), database().modelSpace());
    EXPECT_EQ(KyIdList::GetOpenState(placed->objectId()), KyOpenState::kWrite);
    placed->close();
}

TEST(BlockRecordName, OnlyTheModelSpaceNameIsWrittenInItsOwnCase)
{
    // Any case of *model_space is rewritten as *Model_Space; a longer name, another space and the
    // empty name stay as they are.
    const struct
    {
        const char* name;
        const char* result;
    } cases[] = {
        {"*model_space", "*Model_Space"},
        {"*MODEL_SPACE", "*Model_Space"},
        {"*model_spaceX", "*model_spaceX"},
        {"*Paper_Space", "*Paper_Space"},
        {"", ""},
    };
    for (const auto& c : cases) {
        KyStringA name(c.name);
        Ky::ProcBlockRecordName(name);
        EXPECT_EQ(name, c.result) << c.name;
    }
}

using CurveZValue = DocumentTest;

// The end points of each new line, and frees the lines.
std::vector<KcGePoint3d> endsOfAndFree(KcArray<void*>& curves)
{
    std::vector<KcGePoint3d> ends;
    for (int32_t i = 0; i < curves.length(); ++i) {
        // The curves come from a line, so each element is cast to KcDbLine.
        auto* line = static_cast<KcDbLine*>(curves[i]);
        ends.push_back(line->startPoint());
        ends.push_back(line->endPoint());
        delete line;
    }
    // Emptied so that the array can collect the next call's curves.
    curves.removeAll();
    return ends;
}

TEST_F(CurveZValue, ALineAnswersThroughItsOwnOffsetAndSplit)
{
    // The line lies at z = 4, off the XY plane, so a lost z would show.
    const KcDbLine line(KcGePoint3d(0, 0, 4), KcGePoint3d(10, 0, 4));
    KcArray<void*> own;
    KcArray<void*> kept;

    // Offset by 2 toward the point (5,-1,4), on one side of the line.
    ASSERT_EQ(line.getOffsetCurvesEx(2.0, own, KcGePoint3d(5, -1, 4)), Kcad::eOk);
    ASSERT_EQ(Ky::getOffsetCurvesExSupportZValue(&line, 2.0, kept, KcGePoint3d(5, -1, 4)), Kcad::eOk);
    const std::vector<KcGePoint3d> offset = endsOfAndFree(kept);
    // The z-keeping function must give exactly the line's own end points.
    EXPECT_EQ(offset, endsOfAndFree(own));
    ASSERT_EQ(offset.size(), 2u);
    EXPECT_EQ(offset[0].z, 4.0);

    KcArray<double> params;
    // Split at the single parameter 2.5, compared with the member's own split.
    params.append(2.5);
    ASSERT_EQ(line.getSplitCurves(params, own), Kcad::eOk);
    ASSERT_EQ(Ky::getSplitCurvesSupportZValue(&line, params, kept), Kcad::eOk);
    EXPECT_EQ(endsOfAndFree(kept), endsOfAndFree(own));

    KcArray<KcGePoint3d> points;
    // Split again, this time at a point on the line.
    points.append(KcGePoint3d(7, 0, 4));
    ASSERT_EQ(line.getSplitCurves(points, own), Kcad::eOk);
    ASSERT_EQ(Ky::getSplitCurvesSupportZValue(&line, points, kept), Kcad::eOk);
    EXPECT_EQ(endsOfAndFree(kept), endsOfAndFree(own));

    // A null curve is refused with eInvalidInput and adds nothing to the output array.
    EXPECT_EQ(Ky::getOffsetCurvesExSupportZValue(nullptr, 1.0, kept, KcGePoint3d()), Kcad::eInvalidInput);
    EXPECT_EQ(Ky::getSplitCurvesSupportZValue(nullptr, params, kept), Kcad::eInvalidInput);
    EXPECT_EQ(Ky::getSplitCurvesSupportZValue(nullptr, points, kept), Kcad::eInvalidInput);
    EXPECT_TRUE(kept.isEmpty());
}
} // namespace
