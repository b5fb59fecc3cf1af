/*
 * Tests turning OLE frames into raster images. For each frame whose old id maps to a picture file,
 * the organiser erases the frame and adds an image over the same rectangle with the frame's layer,
 * visibility and draw order. Pictures with the same title share one definition. The fixture gives
 * a windowless control and a scratch drawing under a dwg folder, with helpers to add records and
 * frames, list a block's images, test erasure and read a definition's file name and key. Further
 * tests cover picture lookup beside the drawing, the digest-named save folder, base64 embedding,
 * reading through a fake DWG plug-in and finding definitions by name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbOle2Frame.h"
#include "KcDbRasterImage.h"
#include "KcDbRasterImageDef.h"
#include "IKyDwg.h"
#include "KrxDbgUtils.h"
#include "KyBase64.h"
#include "KyFakeFilePlugins.h"
#include "KyHostShellFixture.h"
#include "KyInIData.h"
#include "KyOrganizeImageObjects.h"
#include "sutOpenFileParam.h"

namespace
{
// What a frame looked like before the organiser ran.
struct FrameShape
{
    KcDbObjectId layer;
    KcDb::Visibility visibility;
    int32_t drawOrder;
    KcGePoint3d lowLeft;
    KcGePoint3d upRight;
};

// A windowless control whose drawing holds OLE frames, and the pictures a
// DWG plug-in would have made of them.
class OrganizeImages : public HostShellTest
{
protected:
    void SetUp() override
    {
        HostShellTest::SetUp();
        control = windowless();
        database = control->getDatabase();
        drawingPath = drawings.path() + "dwg/plan.dwg";
        // The folder must exist before the write. It is also the place where pictures missing from
        // their given path are looked for.
        std::filesystem::create_directory(drawings.path() + "dwg");
        drawings.write("dwg/plan.dwg", "drawing bytes");
    }

    // A new record of `name` in the drawing's table of `Table`.
    template <class Table, class Record>
    KcDbObjectId addRecord(const char* name)
    {
        // A failed add is recorded as a test failure, and the id is still returned, possibly null.
        KcDbSymbolTablePointer<Table> table(database, KcDb::kForWrite);
        auto* record = new Record();
        record->setName(name);
        KcDbObjectId id;
        EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
        record->close();
        return id;
    }

    KcDbObjectId addFrame(const KcDbObjectId& recordId, const FrameShape& shape)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> record(recordId, KcDb::kForWrite);
        auto* frame = new KcDbOle2Frame();
        KcRectangle3d rectangle;
        // The other two corners come from the given ones. For low-left (1, 2) and up-right (11,
        // 7), upper left is (1, 7) and lower right is (11, 2), with z of 0.
        rectangle.upLeft = KcGePoint3d(shape.lowLeft.x, shape.upRight.y, 0);
        rectangle.upRight = shape.upRight;
        rectangle.lowLeft = shape.lowLeft;
        rectangle.lowRight = KcGePoint3d(shape.upRight.x, shape.lowLeft.y, 0);
        frame->setPosition(rectangle);
        frame->setLayer(shape.layer);
        frame->setVisibility(shape.visibility);
        KcDbObjectId id;
        EXPECT_EQ(record.m_pObject->appendAcDbEntity(id, frame), Kcad::eOk);
        frame->SetDrawOrder(shape.drawOrder);
        frame->close();
        return id;
    }

    std::vector<KcDbObjectId> imagesIn(const KcDbObjectId& recordId)
    {
        std::vector<KcDbObjectId> images;
        KcDbObjectPointer<KcDbBlockTableRecord> record(recordId, KcDb::kForRead);
        KcDbBlockTableRecordIterator* it = nullptr;
        record.m_pObject->newIterator(it);
        // A null iterator yields an empty list. Entities that fail to open are skipped, and each
        // opened one is closed.
        for (; it && !it->done(); it->step()) {
            KcDbEntity* entity = nullptr;
            if (it->getEntity(entity, KcDb::kForRead) != Kcad::eOk)
                continue;
            if (entity->isKindOf(KcDbRasterImage::desc()))
                images.push_back(entity->objectId());
            entity->close();
        }
        delete it;
        return images;
    }

    static bool isErased(const KcDbObjectId& id)
    {
        // Erased objects are asked to open too, and a frame that does not open at all counts as
        // not erased.
        KcDbObjectPointer<KcDbOle2Frame> frame(id, KcDb::kForRead, true);
        return frame.m_openStatus == Kcad::eOk && frame.m_pObject->isErased();
    }

    // The definition's source file name and dictionary key.
    std::pair<std::string, std::string> definitionOf(const KcDbObjectId& imageId)
    {
        KcDbObjectPointer<KcDbRasterImage> image(imageId, KcDb::kForRead);
        KcDbObjectPointer<KcDbRasterImageDef> definition(image.m_pObject->imageDefId(), KcDb::kForRead);
        // A definition that does not open yields a pair of empty strings.
        if (definition.m_openStatus != Kcad::eOk)
            return {};
        KcDbObjectPointer<KcDbDictionary> images(KrxDbgUtils::getImageDict(database, false), KcDb::kForRead);
        std::string key;
        // Only the keys these tests use are tried. The last one mapped to this definition wins,
        // and an empty key means none matched.
        for (const char* candidate : {"pic", "x", "y"}) {
            KcDbObjectId id;
            if (images.m_pObject->getAt(candidate, id) == Kcad::eOk && id == definition.m_pObject->objectId())
                key = candidate;
        }
        return {definition.m_pObject->sourceFileName(), key};
    }

    ScratchFolder drawings;
    std::string drawingPath;
    KyOcxObject* control = nullptr;
    KcDbDatabase* database = nullptr;
};

TEST_F(OrganizeImages, ListedFramesBecomeImagesOverTheSameRectangleAndTheRestStay)
{
    const KcDbObjectId hidden = addRecord<KcDbLayerTable, KcDbLayerTableRecord>("frames");
    const KcDbObjectId space = database->currentSpaceId();
    const KcDbObjectId block = addRecord<KcDbBlockTable, KcDbBlockTableRecord>("logo");
    // Frame 0 is listed and hidden on its own layer. Frame 1 sits on layer 0 and is not listed.
    // Frame 2 is listed but lives in the block.
    const FrameShape shapes[] = {
        {hidden, KcDb::kInvisible, 40, {1, 2, 0}, {11, 7, 0}},
        {database->zeroLayerId(), KcDb::kVisible, 41, {0, 0, 0}, {3, 3, 0}},
        {hidden, KcDb::kVisible, 42, {5, 5, 0}, {6, 9, 0}},
    };
    const KcDbObjectId listed = addFrame(space, shapes[0]);
    const KcDbObjectId unlisted = addFrame(space, shapes[1]);
    const KcDbObjectId inBlock = addFrame(block, shapes[2]);
    // Keys are the frames' old integer ids. The two paths differ in folder but share the title
    // pic.
    const std::map<int64_t, std::string> pictures = {
        {listed.asOldId(), drawings.path() + "pic.png"},
        {inBlock.asOldId(), drawings.path() + "other/pic.png"},
    };

    KyOrganizeImageObjects organiser(drawingPath.c_str(), &pictures);
    EXPECT_TRUE(organiser.DoOle(control, 500));

    EXPECT_TRUE(isErased(listed));
    EXPECT_TRUE(isErased(inBlock));
    EXPECT_FALSE(isErased(unlisted));
    const std::vector<KcDbObjectId> spaceImages = imagesIn(space);
    const std::vector<KcDbObjectId> blockImages = imagesIn(block);
    ASSERT_EQ(spaceImages.size(), 1u);
    ASSERT_EQ(blockImages.size(), 1u);
    const struct
    {
        KcDbObjectId image;
        const FrameShape& shape;
    } checks[] = {{spaceImages[0], shapes[0]}, {blockImages[0], shapes[2]}};
    for (const auto& c : checks) {
        KcDbObjectPointer<KcDbRasterImage> image(c.image, KcDb::kForRead);
        ASSERT_EQ(image.m_openStatus, Kcad::eOk);
        KcGePoint3d origin;
        KcGeVector3d u;
        KcGeVector3d v;
        image.m_pObject->getOrientation(origin, u, v);
        EXPECT_TRUE(origin.isEqualTo(c.shape.lowLeft));
        // u and v span the rectangle: low-left (1, 2) and up-right (11, 7) give origin (1, 2), u
        // (10, 0, 0) and v (0, 5, 0).
        EXPECT_TRUE(u.isEqualTo(KcGeVector3d(c.shape.upRight.x - c.shape.lowLeft.x, 0, 0)));
        EXPECT_TRUE(v.isEqualTo(KcGeVector3d(0, c.shape.upRight.y - c.shape.lowLeft.y, 0)));
        EXPECT_EQ(image.m_pObject->layerId(), c.shape.layer);
        EXPECT_EQ(image.m_pObject->visibility(), c.shape.visibility);
        EXPECT_EQ(image.m_pObject->DrawOrder(), c.shape.drawOrder);
        EXPECT_TRUE(image.m_pObject->isSetDisplayOpt(2));
        EXPECT_TRUE(image.m_pObject->isSetDisplayOpt(4));
    }
    // Both pictures are titled "pic": one definition, named by the file.
    KcDbObjectPointer<KcDbRasterImage> first(spaceImages[0], KcDb::kForRead);
    KcDbObjectPointer<KcDbRasterImage> second(blockImages[0], KcDb::kForRead);
    EXPECT_EQ(first.m_pObject->imageDefId(), second.m_pObject->imageDefId());
    // The key is the title pic, and the stored file name is pic.png without the folder of either
    // path.
    EXPECT_EQ(definitionOf(spaceImages[0]), (std::pair<std::string, std::string>{"pic.png", "pic"}));
}

TEST_F(OrganizeImages, WithoutAMapOrAPictureNothingChanges)
{
    const KcDbObjectId space = database->currentSpaceId();
    const KcDbObjectId frame = addFrame(space, {database->zeroLayerId(), KcDb::kVisible, 1, {0, 0, 0}, {1, 1, 0}});
    // A frame mapped to an empty path is handled like a frame that is not in the map.
    const std::map<int64_t, std::string> emptyPicture = {{frame.asOldId(), ""}};
    // The null map and the empty-path map run in turn against the same frame. DoOle still returns
    // true when it has nothing to do.
    for (const std::map<int64_t, std::string>* map : {static_cast<const std::map<int64_t, std::string>*>(nullptr),
                                                       &emptyPicture}) {
        KyOrganizeImageObjects organiser(drawingPath.c_str(), map);
        EXPECT_TRUE(organiser.DoOle(control, 500));
        EXPECT_FALSE(isErased(frame));
        EXPECT_TRUE(imagesIn(space).empty());
    }
}

TEST_F(OrganizeImages, EmbedsThePictureWhenConfigured)
{
    drawings.write("y.png", "picture bytes");
    KyInIData* settings = KyInIData::Instance();
    // oleBase64 is a shared setting, so it is saved and restored around the run.
    const bool previous = settings->oleBase64;
    settings->oleBase64 = true;
    const KcDbObjectId space = database->currentSpaceId();
    const KcDbObjectId frame = addFrame(space, {database->zeroLayerId(), KcDb::kVisible, 1, {0, 0, 0}, {1, 1, 0}});
    const std::map<int64_t, std::string> pictures = {{frame.asOldId(), drawings.path() + "y.png"}};
    KyOrganizeImageObjects organiser(drawingPath.c_str(), &pictures);
    organiser.DoOle(control, 500);
    settings->oleBase64 = previous;

    const std::vector<KcDbObjectId> images = imagesIn(space);
    ASSERT_EQ(images.size(), 1u);
    KcDbObjectPointer<KcDbRasterImage> image(images[0], KcDb::kForRead);
    KcDbObjectPointer<KcDbRasterImageDef> definition(image.m_pObject->imageDefId(), KcDb::kForRead);
    KyStringA embedded;
    ASSERT_TRUE(definition.m_pObject->getBase64String(embedded));
    // The definition holds the same base64 text the file encoder gives for y.png.
    EXPECT_EQ(embedded, KyBase64::base64_encode_file((drawings.path() + "y.png").c_str()));
}

TEST_F(OrganizeImages, PicturesAreFoundBesideTheDrawingAndItsFolderIsNamedByItsDigest)
{
    drawings.write("dwg/pic.png", "png");
    drawings.write("here.png", "png");
    KyOrganizeImageObjects organiser(drawingPath.c_str(), nullptr);
    const std::string folder = drawings.path() + "dwg";
    // An existing path comes back as is. A missing one falls back to its file name in the
    // drawing's folder, joined with two slashes. With no match the answer is empty.
    const struct
    {
        std::string asked;
        std::string found;
    } cases[] = {
        {drawings.path() + "here.png", drawings.path() + "here.png"},
        {"/nowhere/pic.png", folder + "//pic.png"},
        {"/nowhere/none.png", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(organiser.getImageFile(c.asked.c_str()), c.found) << c.asked;

    // The save path is the drawing's folder plus a 32-character digest, and the digest with .dwg
    // appended is the cache file name. A second call still succeeds once the folder exists.
    EXPECT_TRUE(organiser.CreateSavePath());
    EXPECT_EQ(organiser.md5().size(), 32u);
    EXPECT_EQ(organiser.md5FileName(), organiser.md5() + ".dwg");
    EXPECT_EQ(organiser.savePath(), folder + "/" + organiser.md5());
    EXPECT_TRUE(std::filesystem::is_directory(organiser.savePath().c_str()));
    EXPECT_TRUE(organiser.CreateSavePath());

    // A bare file name with no folder part gives no save path.
    KyOrganizeImageObjects withoutFolder("plan.dwg", nullptr);
    EXPECT_FALSE(withoutFolder.CreateSavePath());
}

// A DWG plug-in whose drawing holds one OLE frame, rendered to `picture`.
class OleDwg : public KyFakeDwg
{
public:
    explicit OleDwg(std::string file) : picture(std::move(file)) {}
    Kcad::ErrorStatus readDwgFile(KcDbDatabase* database, const char*, int, bool, const char*, Kcad::ReadContent,
                                  const NameMap&, Ky::stuReadDwgParam* param) override
    {
        // Each read adds one frame from (0, 0) to (4, 2) to the current space. When a parameter
        // block is passed, the frame's old id is mapped to the picture.
        KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
        auto* frame = new KcDbOle2Frame();
        KcRectangle3d rectangle;
        rectangle.lowLeft = KcGePoint3d(0, 0, 0);
        rectangle.upRight = KcGePoint3d(4, 2, 0);
        frame->setPosition(rectangle);
        KcDbObjectId id;
        space.m_pObject->appendAcDbEntity(id, frame);
        frame->close();
        if (param)
            param->oleImages[id.asOldId()] = picture;
        return Kcad::eOk;
    }

    std::string picture;
};

TEST_F(OrganizeImages, ReadingADwgDrawingTurnsItsFramesIntoImagesWhenAsked)
{
    OleDwg dwg(drawings.path() + "pic.png");
    for (bool organize : {false, true}) {
        SCOPED_TRACE(organize ? "organised" : "left alone");
        sutOpenFileParam param;
        param.useMd5Cache = true;
        // The same file is read twice. The frame count is reported either way, and the frame
        // becomes an image only when organize is true.
        ASSERT_TRUE(KyDraw::ReadFile(drawingPath.c_str(), control, 0x301C0, false, &param, organize, true));
        EXPECT_EQ(param.oleImageCount, 1);
        EXPECT_EQ(imagesIn(database->currentSpaceId()).size(), organize ? 1u : 0u);
    }
}

TEST_F(OrganizeImages, ImageDefinitionsAreFoundByName)
{
    // A named definition is found again by its name, so the second call returns the first id and
    // keeps the first file.
    const KcDbObjectId made = control->addImageDefine("a/b.png", "b");
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(control->addImageDefine("c.png", "b"), made);
    KcDbObjectPointer<KcDbRasterImageDef> definition(made, KcDb::kForRead);
    EXPECT_STREQ(definition.m_pObject->sourceFileName(), "a/b.png");

    // Without a name the definition is filed under the picture's title.
    const KcDbObjectId untitled = control->addImageDefine("a/c.png", nullptr);
    ASSERT_FALSE(untitled.isNull());
    EXPECT_NE(untitled, made);
    // Lookup by title ignores folder and extension, so elsewhere/c.jpg matches the definition
    // filed under c.
    EXPECT_EQ(control->addImageDefine("elsewhere/c.jpg", ""), untitled);
    KcDbObjectPointer<KcDbDictionary> images(KrxDbgUtils::getImageDict(database, false), KcDb::kForRead);
    KcDbObjectId filed;
    EXPECT_EQ(images.m_pObject->getAt("c", filed), Kcad::eOk);
    EXPECT_EQ(filed, untitled);
    // An empty path makes no definition and gives a null id.
    EXPECT_TRUE(control->addImageDefine("", nullptr).isNull());
}
} // namespace
