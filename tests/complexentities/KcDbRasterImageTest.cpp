/*
 * Tests raster images, wipeouts and OLE frames held in the ForeignContentTest database. The
 * RasterImage fixture adds definitions that name a file and builds images from an origin and two
 * edge vectors. Helpers write a small picture file and fill point arrays. The tests cover grip
 * editing of the edge vectors, extents that need a picture file that can be found, outline drawing
 * during drags, and filing that depends on the version. They also cover wipeout masks and grips,
 * and OLE documents kept as inner binary data through a kyweb save.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "KcDbOle2Frame.h"
#include "KcDbRasterImage.h"
#include "KcDbRasterImageDef.h"
#include "KcDbRasterImageImp.h"
#include "KcDbWipeout.h"
#include "KyFileOpt.h"
#include "KyFileUtils.h"
#include "KyForeignContentTestSupport.h"
#include "KyMemoryFileFiler.h"
#include "KyTestSupport.h"

class RasterImage : public ForeignContentTest
{
protected:
    // A picture file of a few bytes and a definition naming it as `name`.
    KcDbObjectId addDefinition(const std::string& name)
    {
        auto* definition = new KcDbRasterImageDef();
        definition->setSourceFileName(name.c_str());
        // Only the name is stored, and the returned id is what setImageDefId takes below.
        return add(definition);
    }

    // The image is built outside the database, so callers either own it through unique_ptr or hand
    // it to append.
    static KcDbRasterImage* imageAt(const KcGePoint3d& origin, const KcGeVector3d& u, const KcGeVector3d& v)
    {
        auto* image = new KcDbRasterImage();
        image->setOrientation(origin, u, v);
        return image;
    }

    // A scratch folder for picture files that lasts for the whole test.
    ScratchFolder folder;
};

using Wipeout = ForeignContentTest;
using Ole2Frame = ForeignContentTest;

namespace
{
KcArray<KcGePoint3d> pointsOf(std::initializer_list<KcGePoint3d> points)
{
    KcArray<KcGePoint3d> array;
    for (const KcGePoint3d& point : points)
        array.append(point);
    return array;
}

void writePicture(const std::string& path)
{
    // Writes 13 bytes, an 8-byte lead-in followed by the five letters of "bytes", so the named
    // file exists and has content.
    std::ofstream(path, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n" "bytes", 13);
}
} // namespace

TEST_F(RasterImage, StartsWithTheDefaultDisplaySettings)
{
    KcDbRasterImage image;
    EXPECT_TRUE(image.isSetDisplayOpt(1));
    EXPECT_FALSE(image.isSetDisplayOpt(2));
    EXPECT_EQ(image.brightness(), 50);
    EXPECT_EQ(image.contrast(), 50);
    EXPECT_EQ(image.fade(), 0);
    EXPECT_EQ(image.getImageSize().x, 1.0);
    EXPECT_EQ(image.getImageSize().y, 1.0);
    EXPECT_FALSE(image.isClipped());
}

TEST_F(RasterImage, GripsMoveTheCornersAlongThePictureEdges)
{
    // Each row gives start vectors at origin 0, a grip index, a move offset and the expected
    // result. Grip 1 lengthens u by the offset's share along u (10 + 3 = 13; the 4 across is
    // dropped), and grip 3 lengthens v (5 + 2 = 7). Grip 2 lengthens both (10 + 2, 5 + 1), and
    // grip 0 moves the origin.
    const struct
    {
        const char* name;
        KcGeVector3d u, v;
        int grip;
        KcGeVector3d offset;
        KcGeVector3d expectedU, expectedV;
        KcGePoint3d expectedOrigin;
    } rows[] = {
        {"u corner", {10, 0, 0}, {0, 5, 0}, 1, {3, 4, 0}, {13, 0, 0}, {0, 5, 0}, {0, 0, 0}},
        {"far corner", {10, 0, 0}, {0, 5, 0}, 2, {2, 1, 0}, {12, 0, 0}, {0, 6, 0}, {0, 0, 0}},
        {"turned u corner", {0, 10, 0}, {-5, 0, 0}, 1, {0, 3, 0}, {0, 13, 0}, {-5, 0, 0}, {0, 0, 0}},
        {"v corner", {10, 0, 0}, {0, 5, 0}, 3, {1, 2, 0}, {10, 0, 0}, {0, 7, 0}, {0, 0, 0}},
        {"origin", {10, 0, 0}, {0, 5, 0}, 0, {1, 1, 0}, {10, 0, 0}, {0, 5, 0}, {1, 1, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<KcDbRasterImage> image(imageAt(KcGePoint3d(0, 0, 0), row.u, row.v));
        KcArray<int> indices;
        indices.append(row.grip);
        ASSERT_EQ(image->moveGripPointsAt(indices, row.offset), Kcad::eOk);
        KcGePoint3d origin;
        KcGeVector3d u, v;
        image->getOrientation(origin, u, v);
        EXPECT_TRUE(u.isEqualTo(row.expectedU)) << u.x << "," << u.y;
        EXPECT_TRUE(v.isEqualTo(row.expectedV)) << v.x << "," << v.y;
        EXPECT_TRUE(origin.isEqualTo(row.expectedOrigin));
    }

    std::unique_ptr<KcDbRasterImage> image(imageAt(KcGePoint3d(0, 0, 0), {10, 0, 0}, {0, 5, 0}));
    KcArray<KcGePoint3d> grips;
    KcArray<int> modes, ids;
    // Grips come in the order origin, origin+u, origin+u+v, origin+v, matching the indices used in
    // the table.
    ASSERT_EQ(image->getGripPoints(grips, modes, ids), Kcad::eOk);
    ASSERT_EQ(grips.length(), 4);
    const KcGePoint3d corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grips[i], corners[i]);
}

TEST_F(RasterImage, NeedsAPictureItCanFindForExtentsAndDrawsTheOutlineDuringDrags)
{
    const std::string picture = folder.file("pic.png");
    writePicture(picture);
    const struct
    {
        std::string source;
        Kcad::ErrorStatus extents;
    } rows[] = {
        {picture, Kcad::eOk},
        {"\\\\server\\pic.png", Kcad::eInvalidInput},
        {folder.file("missing.png"), Kcad::eInvalidInput},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        KcDbRasterImage* image = imageAt(KcGePoint3d(1, 1, 0), {4, 0, 0}, {0, 2, 0});
        image->setImageDefId(addDefinition(row.source));
        const KcDbObjectId id = append(image);
        KcDbObjectPointer<KcDbRasterImage> opened(id, KcDb::kForRead);
        KcDbExtents extents;
        EXPECT_EQ(opened.m_pObject->getGeomExtents(extents, true), row.extents);
        EXPECT_EQ(opened.m_pObject->getKcDbRasterImageImp()->isHaveImage(), row.extents == Kcad::eOk);
        if (row.extents == Kcad::eOk) {
            // Origin (1,1) plus u (4,0) and v (0,2) puts the far corner at (5,3).
            EXPECT_EQ(extents.maxPoint(), KcGePoint3d(5, 3, 0));
        }

        KyForeignContentDraw display(database.get());
        EXPECT_TRUE(opened.m_pObject->worldDraw(&display));
        ASSERT_EQ(display.names(), (std::vector<std::string>{"DrawImageEx"}));
        // The drawn image carries the source name as passed through KyT::AnalyzeFileName.
        EXPECT_EQ(display.primitives()[0].text, KyT::AnalyzeFileName(KyStringA(row.source), true));

        // In a drag regen the image draws only its outline, closed back on itself: (1,1), (1,3),
        // (5,3), (5,1), (1,1).
        KyForeignContentDraw drag(database.get(), kKcGiRegenForDrag);
        EXPECT_TRUE(opened.m_pObject->worldDraw(&drag));
        ASSERT_EQ(drag.names(), (std::vector<std::string>{"lines"}));
        EXPECT_TRUE(isPrimitive(drag.primitives()[0], "lines", {1, 1, 1, 3, 5, 3, 5, 1, 1, 1}));
    }
}

TEST_F(RasterImage, FilesItsFieldsAndThePictureSizeAboveVersionNine)
{
    std::unique_ptr<KcDbRasterImage> image(imageAt(KcGePoint3d(1, 2, 3), {4, 0, 0}, {0, 5, 0}));
    KcArray<KcGePoint2d> clip;
    clip.append(KcGePoint2d(0, 0));
    clip.append(KcGePoint2d(3, 0));
    clip.append(KcGePoint2d(3, 3));
    image->setClipBoundary(1, clip);
    image->setVertices(pointsOf({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}));
    image->setImageSize(KcGeVector2d(640, 480));
    image->setBrightness(70);
    // Option 6 is set, and option 4 reads as set after the round trip.
    image->setDisplayOpt(6, true);

    // The same image is filed at version 12 and at version 9 for comparison.
    const std::string v12 = fileRecord(*image, 12);
    const std::string v9 = fileRecord(*image, 9);
    KcDbRasterImage read;
    ASSERT_EQ(readRecord(read, v12, 12), Kcad::eOk);
    EXPECT_EQ(read.clipBoundaryType(), 1);
    EXPECT_EQ(read.clipBoundary().length(), 3);
    EXPECT_EQ(read.getVertices().length(), 3);
    EXPECT_EQ(read.getImageSize().x, 640.0);
    EXPECT_EQ(read.brightness(), 70);
    EXPECT_TRUE(read.isSetDisplayOpt(4));
    KcDbRasterImage old;
    int next = 0;
    // At version 9 the whole record is read (next becomes -1), but the picture size stays at its
    // default of 1.
    ASSERT_EQ(readRecord(old, v9, 9, &next), Kcad::eOk);
    EXPECT_EQ(next, -1);
    EXPECT_EQ(old.getImageSize().x, 1.0) << "left as it was";
}

TEST_F(Wipeout, MasksItsPolygonAndOffersItsVerticesAsGrips)
{
    auto* wipeout = new KcDbWipeout();
    // A 4 by 3 rectangle.
    wipeout->setVertices(pointsOf({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}));
    const KcDbObjectId id = append(wipeout);
    KcDbObjectPointer<KcDbWipeout> opened(id, KcDb::kForWrite);
    KcDbExtents extents;
    ASSERT_EQ(opened.m_pObject->getGeomExtents(extents, true), Kcad::eOk);
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(0, 0, 0));
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(4, 3, 0));
    KcArray<KcGePoint3d> grips;
    grips.append(KcGePoint3d(9, 9, 9));
    KcArray<int> modes, ids, indices;
    opened.m_pObject->getGripPoints(grips, modes, ids);
    ASSERT_EQ(grips.length(), 4) << "replaced, not appended to";
    indices.append(2);
    // Grip 2 is vertex 2, (4,3), which the offset (1,1) moves to (5,4).
    opened.m_pObject->moveGripPointsAt(indices, KcGeVector3d(1, 1, 0));
    EXPECT_EQ(opened.m_pObject->getVertices()[2], KcGePoint3d(5, 4, 0));

    KyForeignContentDraw display(database.get());
    EXPECT_TRUE(opened.m_pObject->worldDraw(&display));
    // Normal display records a single mask primitive. The drag regen draws the edited polygon
    // closed: (0,0), (4,0), (5,4), (0,3), (0,0).
    EXPECT_EQ(display.names(), (std::vector<std::string>{"Wiepout"}));
    KyForeignContentDraw drag(database.get(), kKcGiRegenForDrag);
    EXPECT_TRUE(opened.m_pObject->worldDraw(&drag));
    ASSERT_EQ(drag.names(), (std::vector<std::string>{"lines"}));
    EXPECT_TRUE(isPrimitive(drag.primitives()[0], "lines", {0, 0, 4, 0, 5, 4, 0, 3, 0, 0}));
}

TEST_F(Wipeout, LargePolygonsHaveNoGripsAndEmptyOnesNoExtents)
{
    KcDbWipeout wipeout;
    KcDbExtents extents;
    EXPECT_EQ(wipeout.getGeomExtents(extents, true), Kcad::ErrorStatus(335));
    KcArray<KcGePoint3d> many;
    // 51 vertices whose y alternates between 0 and 1; at this count no grips are offered and
    // moving grip 0 changes nothing.
    for (int i = 0; i < 51; ++i)
        many.append(KcGePoint3d(i, i % 2, 0));
    wipeout.setVertices(many);
    KcArray<KcGePoint3d> grips;
    KcArray<int> modes, ids, indices;
    wipeout.getGripPoints(grips, modes, ids);
    EXPECT_TRUE(grips.isEmpty());
    indices.append(0);
    wipeout.moveGripPointsAt(indices, KcGeVector3d(1, 1, 0));
    EXPECT_EQ(wipeout.getVertices()[0], KcGePoint3d(0, 0, 0));
}

TEST_F(Ole2Frame, KeepsItsDocumentAsInnerBinaryData)
{
    KcDbOle2Frame frame;
    // A new frame reports a height of 100 and has no inner binary data until a document is set.
    EXPECT_EQ(frame.unhandled_himetricHeight(), 100);
    EXPECT_EQ(frame.GetInnerAryBinData(), nullptr);
    const uint8_t document[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    frame.setCompoundDocument(document, 10);
    uint8_t* copy = nullptr;
    uint32_t size = 0;
    // getCompoundDocument gives the caller a buffer of its own, released with std::free at the
    // end.
    frame.getCompoundDocument(copy, size);
    ASSERT_EQ(size, 10u);
    EXPECT_EQ(std::memcmp(copy, document, 10), 0);
    // The test owns the returned array and deletes it through unique_ptr. The document sits in one
    // block of 10 bytes, apart from the caller's buffer.
    const std::unique_ptr<KyInnerBinDataArray> blocks(frame.GetInnerAryBinData());
    ASSERT_EQ(blocks->size(), 1u);
    EXPECT_EQ((*blocks)[0].size, 10u);
    EXPECT_NE(static_cast<void*>((*blocks)[0].data), static_cast<void*>(copy)) << "the copy is the caller's";
    std::free(copy);
}

TEST_F(Ole2Frame, AKywebFileKeepsTheDocumentButNotTheTextsOrPosition)
{
    auto* frame = new KcDbOle2Frame();
    const uint8_t document[4] = {0xD0, 0xCF, 0x11, 0xE0};
    frame->setCompoundDocument(document, 4);
    frame->setUserType("Paint");
    // Only upRight is set, to (2,2); the {} initializer zeroes the rest of the rectangle.
    KcRectangle3d position{};
    position.upRight = KcGePoint3d(2, 2, 0);
    frame->setPosition(position);
    append(frame);
    ScratchFolder folder;
    const std::string path = folder.file("ole.kyweb");
    // The drawing is saved as kyweb and read into a fresh database. The document must survive,
    // while the user type and the position come back empty.
    ASSERT_EQ(KyFileOpt::saveAs(database.get(), path.c_str(), nullptr, 0, false, 7, nullptr), Kcad::eOk);
    KcDbDatabase reread;
    ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &reread), Kcad::eOk);
    const std::vector<KcDbObjectId> entities = modelSpaceEntities(reread);
    ASSERT_EQ(entities.size(), 1u);
    KcDbObjectPointer<KcDbOle2Frame> read(entities[0], KcDb::kForRead);
    ASSERT_EQ(read.m_openStatus, Kcad::eOk);
    uint8_t* copy = nullptr;
    uint32_t size = 0;
    read.m_pObject->getCompoundDocument(copy, size);
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(copy, document, 4), 0);
    std::free(copy);
    EXPECT_STREQ(read.m_pObject->getUserType(), "");
    KcRectangle3d readPosition{};
    read.m_pObject->position(readPosition);
    EXPECT_EQ(readPosition.upRight, KcGePoint3d());
}
