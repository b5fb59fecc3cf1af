/*
 * Tests multiline styles and multilines: the style keeps elements in insertion order and files
 * them, and the multiline files its vertices, per-vertex segment parameters and settings. Records
 * the format cannot hold are refused. Drawing and extents come only from a proxy entity that holds
 * the graphics. The Mline fixture builds a model-space multiline whose proxy carries one line, and
 * drawn reports what an entity draws and its extents status. This lets the same check run on the
 * original, on a re-read kyweb file and on a wblock copy.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "KcDbLine.h"
#include "KcDbMline.h"
#include "KcDbMlineImp.h"
#include "KcDbMlineStyle.h"
#include "KcDbProxyEntity.h"
#include "KcDbProxyEntityImp.h"
#include "KyFileOpt.h"
#include "KyForeignContentTestSupport.h"
#include "KyMemoryFileFiler.h"
#include "KyTestSupport.h"

using MlineStyle = ForeignContentTest;

class Mline : public ForeignContentTest
{
protected:
    // A multiline in model space with a proxy that carries one line (0,0)-(3,1).
    KcDbObjectId addMlineWithGraphics()
    {
        // The multiline is appended to the database before its proxy is made, and the inner block
        // closes it before the proxy is opened for write.
        auto* mline = new KcDbMline();
        mline->appendSeg(KcGePoint3d(0, 0, 0));
        mline->appendSeg(KcGePoint3d(3, 1, 0));
        const KcDbObjectId id = append(mline);
        KcDbObjectId proxyId;
        {
            KcDbObjectPointer<KcDbMline> opened(id, KcDb::kForWrite);
            proxyId = opened.m_pObject->getKcDbMlineImp()->CreateProxyEntity();
            // A second CreateProxyEntity call must return the same id rather than make another
            // proxy.
            EXPECT_EQ(opened.m_pObject->getKcDbMlineImp()->CreateProxyEntity(), proxyId) << "made once";
        }
        KcDbObjectPointer<KcDbProxyEntity> proxy(proxyId, KcDb::kForWrite);
        auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(3, 1, 0));
        EXPECT_EQ(proxy.m_pObject->getProxyEntityImp()->AddEnt(line), Kcad::eOk);
        line->close();
        return id;
    }

    // Builds a segment from two numbers: segment(1, 11) gives line parameters {1, 2} and fill
    // parameters {11}, the values the file test reads back.
    static KcMLSegment segment(double line, double fill)
    {
        KcMLSegment made;
        made.lineParams = {line, line + 1};
        made.fillParams = {fill};
        return made;
    }

    // What the multiline draws, and its extents' status.
    static std::vector<std::string> drawn(const KcDbObjectId& id, Kcad::ErrorStatus& extentsStatus)
    {
        // Opens the entity for read, records the names of what worldDraw draws and hands back the
        // quick-extents status through extentsStatus.
        KcDbObjectPointer<KcDbMline> mline(id, KcDb::kForRead);
        KyForeignContentDraw draw(mline.m_pObject->database());
        mline.m_pObject->worldDraw(&draw);
        KcDbExtents extents;
        extentsStatus = mline.m_pObject->getGeomExtents(extents, true);
        return draw.names();
    }
};

TEST_F(MlineStyle, KeepsElementsInTheOrderAddedAndFilesThem)
{
    KcDbMlineStyle style;
    EXPECT_STREQ(style.name(), "");
    EXPECT_STREQ(style.description(), "");
    EXPECT_FALSE(style.showMiters() || style.startSquareCap() || style.endRoundCap() || style.filled());
    EXPECT_EQ(style.startAngle(), 0.0);
    EXPECT_EQ(style.numElements(), 0);

    // addElement reports each new index in insertion order (0, 1, 2), although the offsets 0.5,
    // -0.5 and 0 are not sorted.
    int index = -1;
    const double offsets[] = {0.5, -0.5, 0.0};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(style.addElement(index, offsets[i], KcCmColor(), KcDbObjectId::kNull), Kcad::eOk);
        EXPECT_EQ(index, i);
    }
    style.setName("Wall");
    style.setEndInnerArcs(true);
    style.setStartAngle(1.25);

    KcDbMlineStyle read;
    ASSERT_EQ(readRecord(read, fileRecord(style, 12), 12), Kcad::eOk);
    EXPECT_STREQ(read.name(), "Wall");
    EXPECT_TRUE(read.endInnerArcs());
    EXPECT_EQ(read.startAngle(), 1.25);
    ASSERT_EQ(read.numElements(), 3);
    double offset = 0;
    KcCmColor color;
    KcDbObjectId linetype;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(read.getElementAt(i, offset, color, linetype), Kcad::eOk);
        EXPECT_EQ(offset, offsets[i]);
    }

    // Removing element 0 shifts the rest down, so -0.5 and 0 become elements 0 and 1. Index 2 is
    // then out of range, like -1, for reading, setting and removing.
    ASSERT_EQ(style.removeElementAt(0), Kcad::eOk);
    ASSERT_EQ(style.numElements(), 2);
    style.getElementAt(0, offset, color, linetype);
    EXPECT_EQ(offset, -0.5);
    style.getElementAt(1, offset, color, linetype);
    EXPECT_EQ(offset, 0.0);
    for (const int bad : {-1, 2}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(style.getElementAt(bad, offset, color, linetype), Kcad::eInvalidInput);
        EXPECT_EQ(style.setElement(bad, 1, color, linetype), Kcad::eInvalidInput);
        EXPECT_EQ(style.removeElementAt(bad), Kcad::eInvalidInput);
    }
}

TEST_F(Mline, KeepsVerticesSegmentsAndSettingsThroughTheFile)
{
    KcDbMline mline;
    EXPECT_EQ(mline.scale(), 1.0);
    EXPECT_EQ(mline.justification(), 2);
    EXPECT_EQ(mline.numVertices(), 0);
    mline.appendSeg(KcGePoint3d(1, 2, 0));
    mline.appendSeg(KcGePoint3d(5, 2, 0));
    KcDbMlineImp* imp = mline.getKcDbMlineImp();
    // Two setParametersAtEx calls at vertex 0 leave two segments there, the second being
    // segment(1, 11). setParametersAt on vertex 1 leaves exactly its one segment.
    ASSERT_EQ(imp->setParametersAtEx(0, {segment(0, 10)}), Kcad::eOk);
    ASSERT_EQ(imp->setParametersAtEx(0, {segment(1, 11)}), Kcad::eOk);
    KcMLSegmentArray segments;
    ASSERT_EQ(mline.getParametersAt(0, segments), Kcad::eOk);
    EXPECT_EQ(segments.size(), 2u) << "added after the vertex's own";
    ASSERT_EQ(mline.setParametersAt(1, {segment(7, 17)}), Kcad::eOk);
    const KcDbObjectId styleId = add(new KcDbMlineStyle());
    mline.setStyle(styleId);
    mline.setScale(2.5);
    mline.setJustification(-1);
    mline.setClosedMline(true);
    mline.setSupressEndCaps(true);

    KcDbMline read;
    ASSERT_EQ(readRecord(read, fileRecord(mline, 12), 12), Kcad::eOk);
    ASSERT_EQ(read.numVertices(), 2);
    EXPECT_EQ(read.vertexAt(1), KcGePoint3d(5, 2, 0));
    ASSERT_EQ(read.getParametersAt(0, segments), Kcad::eOk);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[1].lineParams, (std::vector<double>{1, 2}));
    EXPECT_EQ(segments[1].fillParams, (std::vector<double>{11}));
    ASSERT_EQ(read.getParametersAt(1, segments), Kcad::eOk);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].lineParams, (std::vector<double>{7, 8}));
    const std::unique_ptr<KcRxObject> copy(mline.clone());
    // The style id is checked on a clone, because the reader resolves ids itself.
    EXPECT_EQ(KcDbMline::cast(copy.get())->style(), styleId) << "ids are resolved by the reader, copies keep them";
    EXPECT_EQ(read.scale(), 2.5);
    EXPECT_EQ(read.justification(), -1);
    EXPECT_TRUE(read.closedMline());
    EXPECT_FALSE(read.supressStartCaps());
    EXPECT_TRUE(read.supressEndCaps());

    // With two vertices, -1 and 2 are out of range: vertexAt gives a default point and the
    // parameter calls give eInvalidInput.
    for (const int bad : {-1, 2}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(read.vertexAt(bad), KcGePoint3d());
        EXPECT_EQ(read.getParametersAt(bad, segments), Kcad::eInvalidInput);
        EXPECT_EQ(read.setParametersAt(bad, segments), Kcad::eInvalidInput);
        EXPECT_EQ(imp->setParametersAtEx(bad, segments), Kcad::eInvalidInput);
    }
}

TEST_F(Mline, RefusesWhatTheFileCannotHold)
{
    KcDbMline mline;
    // 65536 vertices are more than the record can hold, so dwgOutFields refuses with eInvalidInput
    // before writing any bytes.
    for (int i = 0; i < 65536; ++i)
        mline.appendSeg(KcGePoint3d(i, 0, 0));
    KyMemoryFileFiler file;
    EXPECT_EQ(mline.dwgOutFields(file.filer()), Kcad::eInvalidInput);
    EXPECT_TRUE(file.stream.bytes.empty()) << "nothing written";

    // A negative segment count, and one larger than the data, give 360.
    KcDbMline small;
    small.appendSeg(KcGePoint3d(0, 0, 0));
    const std::string bytes = fileRecord(small, 12);
    for (const int count : {-1, 100}) {
        SCOPED_TRACE(count);
        std::string damaged = bytes;
        // The last four bytes of a one-vertex record hold the segment count, written in host byte
        // order. Both a negative count and one of 100, beyond the data, must fail with
        // eMemoryFilerExhausted.
        damaged.replace(damaged.size() - 4, 4, reinterpret_cast<const char*>(&count), 4);
        KcDbMline read;
        EXPECT_EQ(readRecord(read, damaged, 12), Kcad::eMemoryFilerExhausted);
    }
}

TEST_F(Mline, DrawsAndMeasuresOnlyThroughItsProxy)
{
    // A multiline without a proxy draws nothing, has no extents (eNotApplicable), returns false
    // from worldDraw and has an empty inner id list.
    const KcDbObjectId bare = append(new KcDbMline());
    Kcad::ErrorStatus extents = Kcad::eOk;
    EXPECT_TRUE(drawn(bare, extents).empty());
    EXPECT_EQ(extents, Kcad::eNotApplicable);
    {
        KcDbObjectPointer<KcDbMline> mline(bare, KcDb::kForRead);
        EXPECT_FALSE(mline.m_pObject->worldDraw(nullptr));
        const auto* inner = static_cast<const std::list<KcDbObjectId>*>(mline.m_pObject->GetInnerListId());
        EXPECT_TRUE(inner->empty());
    }

    const KcDbObjectId id = addMlineWithGraphics();
    EXPECT_EQ(drawn(id, extents), (std::vector<std::string>{"line"}));
    EXPECT_EQ(extents, Kcad::eOk);

    // A kyweb file carries the proxy through the inner list; a deep clone
    // draws through a proxy of its own.
    ScratchFolder folder;
    const std::string path = folder.file("mline.kyweb");
    // After saving to a kyweb file and reading it back, model space holds two entities. Together
    // they must draw exactly one "line", so the proxy's graphics are drawn once and not twice.
    ASSERT_EQ(KyFileOpt::saveAs(database.get(), path.c_str(), nullptr, 0, false, 7, nullptr), Kcad::eOk);
    KcDbDatabase reread;
    ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &reread), Kcad::eOk);
    const std::vector<KcDbObjectId> read = modelSpaceEntities(reread);
    ASSERT_EQ(read.size(), 2u);
    std::vector<std::string> both = drawn(read[0], extents);
    for (const std::string& name : drawn(read[1], extents))
        both.push_back(name);
    EXPECT_EQ(both, (std::vector<std::string>{"line"})) << "one of the two has its proxy back";

    KcDbDatabase* written = nullptr;
    KcArray<KcDbObjectId> ids;
    ids.append(id);
    // wblock copies the multiline into a new database. The copy draws the line through a proxy
    // that lives in the destination database and is owned by the copy.
    ASSERT_EQ(database->wblock(written, ids, KcGePoint3d(0, 0, 0), nullptr), Kcad::eOk);
    std::unique_ptr<KcDbDatabase> destination(written);
    const std::vector<KcDbObjectId> copies = modelSpaceEntities(*destination);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(drawn(copies[0], extents), (std::vector<std::string>{"line"}));
    KcDbObjectPointer<KcDbMline> copy(copies[0], KcDb::kForRead);
    KcDbObjectPointer<KcDbProxyEntity> proxy(copy.m_pObject->getKcDbMlineImp()->m_proxyEntity, KcDb::kForRead);
    ASSERT_EQ(proxy.m_openStatus, Kcad::eOk);
    EXPECT_EQ(proxy.m_pObject->database(), destination.get());
    EXPECT_EQ(proxy.m_pObject->ownerId(), copies[0]);
}
