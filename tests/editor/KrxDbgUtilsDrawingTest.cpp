/*
 * Tests the KrxDbgUtils helpers on the drawing of the editor harness document. The helpers covered
 * are adding entities to the current space, layers, block record cloning, block insertion from
 * kyweb files, image definitions and raster images, layout names, record names and handles, locked
 * layers, text boxes, radial and diametric dimensions, nearest distance and interactive picking.
 * The ExtensionUtilities fixture builds blocks and lines through pointers that open objects and
 * close them at scope end. SelectEntity adds a line under a fixed pixel, regenerates the space,
 * and runs selectEnt as a command answered by a simulated mouse press.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "ArxData.h"
#include "IKyFile.h"
#include "KcCmColor.h"
#include "KcDbArc.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbDictionaryImp.h"
#include "KcDbDimension.h"
#include "KcDbExtents.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayout.h"
#include "KcDbLine.h"
#include "KcDbLinetypeTable.h"
#include "KcDbObjectPointer.h"
#include "KcDbRasterImage.h"
#include "KcDbSpatialFilter.h"
#include "KcDbSymbolTableIterator.h"
#include "KcDbText.h"
#include "KcDbTextStyleTable.h"
#include "KrxDbgUtils.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyEditorHarness.h"
#include "fileformat/KyFileImp.h"
#include "KyRegeneratedSpace.h"
#include "KyTestSupport.h"

// The extension utilities on the windowless document of the editor harness,
// whose drawing is the working database.
class ExtensionUtilities : public KyEditorTest
{
protected:
    KcDbDatabase& drawing() { return doc().DataBase(); }

    // A line appended to `block` and closed.
    KcDbObjectId addLine(const KcDbObjectId& block, double x)
    {
        // The pointer keeps the block open for write until it leaves scope, which is after the
        // line has already been closed.
        KcDbObjectPointer<KcDbBlockTableRecord> space(block, KcDb::kForWrite);
        KcDbObjectId id;
        auto* line = new KcDbLine(KcGePoint3d(x, 0, 0), KcGePoint3d(x, 1, 0));
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, line), Kcad::eOk);
        line->close();
        return id;
    }

    KcDbObjectId addBlock(const char* name)
    {
        KcDbSymbolTablePointer<KcDbBlockTable> blocks(&drawing(), KcDb::kForWrite);
        auto* record = new KcDbBlockTableRecord();
        record->setName(name);
        // The origin (1, 2) lets the cloning test check that a copy keeps its source's origin.
        record->setOrigin(KcGePoint3d(1, 2, 0));
        KcDbObjectId id;
        EXPECT_EQ(blocks.m_pObject->add(id, record), Kcad::eOk);
        record->close();
        return id;
    }

    // The entity ids of `block` in the order of appending.
    static std::vector<KcDbObjectId> entitiesOf(const KcDbObjectId& block)
    {
        // entitiesOfBlock gives the newest entity first, so reversing it yields the order of
        // appending that the tests compare against.
        std::vector<KcDbObjectId> ids = entitiesOfBlock(block);
        std::reverse(ids.begin(), ids.end());
        return ids;
    }

    int blockCount()
    {
        int count = 0;
        KcDbSymbolTablePointer<KcDbBlockTable> blocks(&drawing(), KcDb::kForRead);
        KcDbBlockTableIterator* walk = nullptr;
        // The caller owns the iterator that newIterator hands out, and the unique_ptr deletes it
        // once counting is done.
        blocks.m_pObject->newIterator(walk);
        std::unique_ptr<KcDbBlockTableIterator> owned(walk);
        // The count includes every record, the spaces among them, so tests compare it before and
        // after rather than against a fixed number.
        for (; !walk->done(); walk->step())
            ++count;
        return count;
    }
};

TEST_F(ExtensionUtilities, CurrentSpaceTakesTheEntityAndCloseIsOnlyOnSuccess)
{
    auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    // addToCurrentSpace leaves the entity open for write, so the test closes it itself.
    // addToCurrentSpaceAndClose does the closing, which the later reopening for write proves.
    ASSERT_EQ(KrxDbgUtils::addToCurrentSpace(line), Kcad::eOk);
    EXPECT_TRUE(line->isWriteEnabled()) << "the entity stays open";
    const KcDbObjectId first = line->objectId();
    line->close();
    EXPECT_EQ(KrxDbgUtils::addToCurrentSpace(nullptr), Kcad::eInvalidInput);

    auto* closed = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0));
    ASSERT_EQ(KrxDbgUtils::addToCurrentSpaceAndClose(closed), Kcad::eOk);
    const KcDbObjectId second = closed->objectId();
    EXPECT_EQ(entitiesOf(drawing().currentSpaceId()), (std::vector<KcDbObjectId>{first, second}));
    KcDbObjectPointer<KcDbLine> reopened(second, KcDb::kForWrite);
    EXPECT_EQ(reopened.m_openStatus, Kcad::eOk) << "closed after appending";

    // Without a database and with no working one.
    Ky::SetActiveDoc(nullptr);
    // With no active document there is no working database. Every call that is given no database
    // then fails with eInvalidInput or a null id, and the stack line never gets an id.
    KcDbLine outside;
    EXPECT_EQ(KrxDbgUtils::addToCurrentSpace(&outside), Kcad::eInvalidInput);
    EXPECT_EQ(KrxDbgUtils::addToCurrentSpaceAndClose(&outside), Kcad::eInvalidInput);
    EXPECT_EQ(KrxDbgUtils::addToCurrentSpace(&outside, nullptr), Kcad::eInvalidInput);
    EXPECT_TRUE(KrxDbgUtils::drawImage("a.png", KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0), 0.0).isNull());
    EXPECT_TRUE(outside.objectId().isNull());
}

TEST_F(ExtensionUtilities, AddLayerFindsMakesOrRefuses)
{
    KcCmColor red;
    red.setColorIndex(1);
    KcDbObjectId continuous;
    {
        KcDbSymbolTablePointer<KcDbLinetypeTable> linetypes(&drawing(), KcDb::kForRead);
        ASSERT_EQ(linetypes.m_pObject->getAt("Continuous", continuous), Kcad::eOk);
    }
    // Given no database, the layer goes to the working drawing. A newly made layer is thawed, on
    // and unlocked, with the color and linetype passed in.
    const KcDbObjectId made = KrxDbgUtils::addLayer("Walls", continuous, &red);
    ASSERT_TRUE(made.isValid());
    {
        KcDbObjectPointer<KcDbLayerTableRecord> layer(made, KcDb::kForWrite);
        EXPECT_EQ(layer.m_pObject->color().colorIndex(), 1);
        EXPECT_EQ(layer.m_pObject->linetypeObjectId(), continuous);
        EXPECT_FALSE(layer.m_pObject->isFrozen() || layer.m_pObject->isOff() || layer.m_pObject->isLocked());
        // Locking the layer lets the second call show that an existing record is returned as it
        // is, not reset.
        layer.m_pObject->setIsLocked(true);
    }
    KcCmColor blue;
    blue.setColorIndex(5);
    // The same name with another color and a null linetype returns the existing id, and that layer
    // keeps red and stays locked.
    EXPECT_EQ(KrxDbgUtils::addLayer("Walls", KcDbObjectId::kNull, &blue, &drawing()), made);
    KcDbObjectPointer<KcDbLayerTableRecord> kept(made, KcDb::kForRead);
    EXPECT_EQ(kept.m_pObject->color().colorIndex(), 1) << "an existing layer is left as it is";
    EXPECT_TRUE(kept.m_pObject->isLocked());
    EXPECT_TRUE(KrxDbgUtils::addLayer("", continuous, &red).isNull());
}

TEST_F(ExtensionUtilities, CloneBlockRecordCopiesEntitiesAndTheClipOfReferences)
{
    // Source holds a line, an insert of Inner with an inverted clip, and an erased line. The clone
    // should copy only the two live entities and the clip with them.
    const KcDbObjectId inner = addBlock("Inner");
    addLine(inner, 0);
    const KcDbObjectId source = addBlock("Source");
    const KcDbObjectId line = addLine(source, 5);
    KcDbObjectId reference;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> record(source, KcDb::kForWrite);
        auto* insert = new KcDbBlockReference(KcGePoint3d(3, 3, 0), inner);
        ASSERT_EQ(record.m_pObject->appendAcDbEntity(reference, insert), Kcad::eOk);
        // createSpatialFilter gives the insert a new filter. Inverting that filter marks it, so
        // the copy's clip can be recognised later.
        KcDbObjectPointer<KcDbSpatialFilter> clip(insert->createSpatialFilter(), KcDb::kForWrite);
        ASSERT_EQ(clip.m_openStatus, Kcad::eOk);
        clip.m_pObject->setFilterInverted(true);
        insert->close();
    }
    const KcDbObjectId erased = addLine(source, 9);
    {
        KcDbObjectPointer<KcDbLine> gone(erased, KcDb::kForWrite);
        gone.m_pObject->erase();
    }

    // Without a name the clone is an anonymous record, named with the *U prefix, and it keeps
    // Source's origin.
    const KcDbObjectId anonymous = KrxDbgUtils::cloneBlockRecord(source);
    ASSERT_TRUE(anonymous.isValid());
    EXPECT_EQ(KrxDbgUtils::getSymbolTableRecordName(anonymous, true).compare(0, 2, "*U"), 0);
    {
        KcDbObjectPointer<KcDbBlockTableRecord> record(anonymous, KcDb::kForRead);
        EXPECT_TRUE(record.m_pObject->isAnonymity());
        EXPECT_EQ(record.m_pObject->origin(), KcGePoint3d(1, 2, 0));
    }
    const std::vector<KcDbObjectId> copies = entitiesOf(anonymous);
    ASSERT_EQ(copies.size(), 2u) << "the erased line stays behind";
    // A different id shows the line was copied into the clone, not moved.
    EXPECT_NE(copies[0], line);
    KcDbObjectPointer<KcDbLine> copiedLine(copies[0], KcDb::kForRead);
    ASSERT_EQ(copiedLine.m_openStatus, Kcad::eOk);
    EXPECT_EQ(copiedLine.m_pObject->startPoint(), KcGePoint3d(5, 0, 0));
    KcDbObjectPointer<KcDbBlockReference> copiedReference(copies[1], KcDb::kForRead);
    ASSERT_EQ(copiedReference.m_openStatus, Kcad::eOk);
    // The copied insert still refers to Inner and carries its own inverted clip.
    EXPECT_EQ(copiedReference.m_pObject->blockTableRecord(), inner);
    KcDbObjectPointer<KcDbSpatialFilter> copiedClip(copiedReference.m_pObject->getSpatialFilter(), KcDb::kForRead);
    ASSERT_EQ(copiedClip.m_openStatus, Kcad::eOk);
    EXPECT_TRUE(copiedClip.m_pObject->isFilterInverted());

    const KcDbObjectId named = KrxDbgUtils::cloneBlockRecord(source, "Copy");
    EXPECT_EQ(KrxDbgUtils::getSymbolTableRecordName(named, false), "Copy");
    // A null id, or an id that is not a block record, gives a null id.
    EXPECT_TRUE(KrxDbgUtils::cloneBlockRecord(KcDbObjectId::kNull).isNull());
    EXPECT_TRUE(KrxDbgUtils::cloneBlockRecord(line).isNull()) << "no block record";
}

TEST_F(ExtensionUtilities, AddBlockRecordInsertsAKywebFileOnceAndRefusesOthers)
{
    KyFileImp format;
    IKyFile* registered = Ky::arxData().fileInterface;
    // The kyweb format is registered only for this test, and the interface found before it is put
    // back at the end.
    IKyFile::Init(&format);
    ScratchFolder folder;
    {
        KcDbDatabase source;
        {
            KcDbObjectPointer<KcDbBlockTableRecord> space(source.modelSpace(), KcDb::kForWrite);
            auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(4, 0, 0));
            ASSERT_EQ(space.m_pObject->appendAcDbEntity(line), Kcad::eOk);
            line->close();
        }
        // Door.kyweb holds a single line in model space, written through the registered format, so
        // addBlockRecord has a real file to read.
        ASSERT_EQ(source.writeKyFile(folder.file("Door.kyweb").c_str(), KcDb::KcDbKygVersion(0), nullptr, 0, 0, false,
                                     nullptr, nullptr),
                  Kcad::eOk);
    }
    folder.write("Broken.kyweb", "KyWeb10 and nothing a reader could use");
    folder.write("Notes.txt", "not a drawing");
    // Each refused file must leave the block count unchanged, so no half-made record stays in the
    // table.
    const int before = blockCount();

    struct Refused
    {
        const char* what;
        std::string file;
    };
    const Refused refused[] = {
        {"a damaged file", folder.file("Broken.kyweb")},
        {"a file of another type", folder.file("Notes.txt")},
        {"a missing file", folder.file("Missing.kyweb")},
        {"a DWG file without its plug-in", folder.file("Plan.dwg")},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_TRUE(KrxDbgUtils::addBlockRecord(r.file.c_str(), nullptr).isNull());
        EXPECT_EQ(blockCount(), before);
    }

    // The block takes the file's base name and holds its one line. A second call with the same
    // file returns the same record and adds no other.
    const KcDbObjectId door = KrxDbgUtils::addBlockRecord(folder.file("Door.kyweb").c_str(), nullptr);
    ASSERT_TRUE(door.isValid());
    EXPECT_EQ(KrxDbgUtils::getSymbolTableRecordName(door, false), "Door");
    EXPECT_EQ(entitiesOf(door).size(), 1u);
    EXPECT_EQ(KrxDbgUtils::addBlockRecord(folder.file("Door.kyweb").c_str(), nullptr), door);
    EXPECT_EQ(blockCount(), before + 1);
    IKyFile::Init(registered);
}

TEST_F(ExtensionUtilities, ImageDefinitionsAreFoundAgainAndComeBackFromErasure)
{
    const KcDbObjectId definition = KrxDbgUtils::addImageDefine("pictures/site.png", nullptr, nullptr);
    ASSERT_TRUE(definition.isValid());
    // Definitions are matched on the file name alone, so the same name under another folder finds
    // the first definition.
    EXPECT_EQ(KrxDbgUtils::addImageDefine("elsewhere/site.png", nullptr, nullptr), definition);
    const KcDbObjectId images = KrxDbgUtils::getImageDict(nullptr, false);
    // The entry count shows whether reviving an erased definition added a second entry to the
    // image dictionary.
    const auto entryCount = [&] {
        KcDbObjectPointer<KcDbDictionary> dictionary(images, KcDb::kForRead);
        return dictionary.m_pObject->getDictionaryImp()->entries().size();
    };
    {
        KcDbObjectPointer<KcDbObject> object(definition, KcDb::kForWrite);
        ASSERT_EQ(object.m_pObject->erase(), Kcad::eOk);
    }
    // Adding the name of an erased definition brings that same object back, unerased, and it stays
    // the dictionary's only entry.
    EXPECT_EQ(KrxDbgUtils::addImageDefine("pictures/site.png", nullptr, nullptr), definition);
    EXPECT_FALSE(definition.isObjectEraseSataus());
    EXPECT_EQ(entryCount(), 1u);

    // The dictionary itself: only a live one is found without `create`.
    {
        KcDbObjectPointer<KcDbObject> object(images, KcDb::kForWrite);
        ASSERT_EQ(object.m_pObject->erase(), Kcad::eOk);
    }
    // Without create, an erased dictionary reads as none. With create, the erased dictionary is
    // revived rather than replaced by a new one.
    EXPECT_TRUE(KrxDbgUtils::getImageDict(nullptr, false).isNull());
    EXPECT_EQ(KrxDbgUtils::getImageDict(nullptr, true), images);
    EXPECT_FALSE(images.isObjectEraseSataus());

    // An image spans the box of its corners, turned about its origin.
    const KcDbObjectId image
        = KrxDbgUtils::drawImage("pictures/site.png", KcGePoint3d(4, 3, 0), KcGePoint3d(1, 1, 0), std::atan(1.0) * 2);
    ASSERT_TRUE(image.isValid());
    KcDbObjectPointer<KcDbRasterImage> placed(image, KcDb::kForRead);
    EXPECT_EQ(placed.m_pObject->imageDefId(), definition);
    // Worked case: corners (4, 3) and (1, 1) span a box 3 wide and 2 high with its origin at (1,
    // 1). A quarter turn takes u = (3, 0) to (0, 3) and v = (0, 2) to (-2, 0).
    KcGePoint3d origin;
    KcGeVector3d u;
    KcGeVector3d v;
    placed.m_pObject->getOrientation(origin, u, v);
    EXPECT_EQ(origin, KcGePoint3d(1, 1, 0));
    EXPECT_TRUE(u.isEqualTo(KcGeVector3d(0, 3, 0))) << u.x << "," << u.y;
    EXPECT_TRUE(v.isEqualTo(KcGeVector3d(-2, 0, 0))) << v.x << "," << v.y;
    EXPECT_TRUE(KrxDbgUtils::drawImage("pictures/site.png", KcGePoint3d(0, 0, 0), 2.0, 3.0).isNull());
}

TEST_F(ExtensionUtilities, LayoutNamesPutTheModelFirstAfterWhatTheVectorHeld)
{
    // A paper space block with a layout named Sheet makes sure a layout other than the model
    // exists.
    KcDbObjectId paper = addBlock("*Paper_Space7");
    {
        KcDbDictionary* layouts = nullptr;
        ASSERT_EQ(drawing().getLayoutDictionary(layouts, KcDb::kForWrite), Kcad::eOk);
        auto* layout = new KcDbLayout();
        layout->setLayoutName("Sheet");
        layout->setBlockTableRecordId(paper);
        KcDbObjectId id;
        ASSERT_EQ(layouts->setAt("Sheet", layout, id), Kcad::eOk);
        layout->close();
        layouts->close();
    }
    // Both vectors start with "held". Without the model, names are appended after it and Sheet
    // comes last. With the model, "Model" goes in front of everything, so the rest matches the
    // first vector entry for entry.
    std::vector<KyStringA> without{"held"};
    ASSERT_TRUE(KrxDbgUtils::GetAllLayoutName(&drawing(), without, false));
    std::vector<KyStringA> with{"held"};
    // A null database means the working drawing, so both calls read the same layouts.
    ASSERT_TRUE(KrxDbgUtils::GetAllLayoutName(nullptr, with, true));
    ASSERT_GE(without.size(), 2u);
    EXPECT_EQ(without.front(), "held");
    EXPECT_EQ(without.back(), "Sheet");
    EXPECT_EQ(std::find(without.begin(), without.end(), "Model"), without.end());
    ASSERT_EQ(with.size(), without.size() + 1);
    EXPECT_EQ(with.front(), "Model");
    EXPECT_TRUE(std::equal(without.begin(), without.end(), with.begin() + 1));
}

TEST_F(ExtensionUtilities, RecordNamesHandlesAndLockedLayers)
{
    // A block named *U is anonymous, and its name comes back empty unless anonymous names are
    // asked for.
    const KcDbObjectId anonymous = addBlock("*U");
    EXPECT_EQ(KrxDbgUtils::getSymbolTableRecordName(anonymous, false), "");
    EXPECT_NE(KrxDbgUtils::getSymbolTableRecordName(anonymous, true), "");
    EXPECT_EQ(KrxDbgUtils::getSymbolTableRecordName(KcDbObjectId::kNull, true), "");
    EXPECT_EQ(KrxDbgUtils::getSymbolTableRecordName(drawing().zeroLayerId(), false), "0");

    const KcDbObjectId line = addLine(drawing().currentSpaceId(), 0);
    KyStringA text;
    // The handle string round-trips: handleStrToObjId with a null database finds the line again in
    // the working drawing.
    ASSERT_TRUE(KrxDbgUtils::objIdToHandleStr(line, text));
    EXPECT_EQ(text, KrxDbgUtils::objIdToHandle(line).getString());
    KcDbObjectId back;
    EXPECT_EQ(KrxDbgUtils::handleStrToObjId(nullptr, text.c_str(), back), Kcad::eOk);
    EXPECT_EQ(back, line);
    // handleToIdIndex gives the old-style id of the object behind a handle, and 0 for a handle
    // with no object.
    EXPECT_EQ(KrxDbgUtils::handleToIdIndex(&drawing(), KrxDbgUtils::objIdToHandle(line)), line.asOldId());
    // An empty string, text that is not hexadecimal, and a handle with no object are each refused.
    for (const char* bad : {"", "xyz", "FFFFFFF0"}) {
        SCOPED_TRACE(bad);
        KcDbObjectId id;
        EXPECT_NE(KrxDbgUtils::handleStrToObjId(&drawing(), bad, id), Kcad::eOk);
    }
    EXPECT_NE(KrxDbgUtils::handleStrToObjId(&drawing(), nullptr, back), Kcad::eOk);
    EXPECT_EQ(KrxDbgUtils::handleToIdIndex(&drawing(), KcDbHandle(0xFFFFFFF0)), 0);
    EXPECT_FALSE(KrxDbgUtils::objIdToHandleStr(KcDbObjectId::kNull, text));

    // The line sits on layer 0, so locking layer 0 changes the answer.
    EXPECT_FALSE(KrxDbgUtils::isOnLockedLayer(line));
    {
        KcDbObjectPointer<KcDbLayerTableRecord> zero(drawing().zeroLayerId(), KcDb::kForWrite);
        zero.m_pObject->setIsLocked(true);
    }
    EXPECT_TRUE(KrxDbgUtils::isOnLockedLayer(line));
    EXPECT_TRUE(KrxDbgUtils::isOnLockedLayer(KcDbObjectId::kNull)) << "an entity that does not open";
    KcDbLine onNoLayer;
    onNoLayer.setLayer(KcDbObjectId::kNull);
    // An entity whose layer is null counts as locked as well.
    EXPECT_TRUE(KrxDbgUtils::isOnLockedLayer(&onNoLayer));
    EXPECT_EQ(KrxDbgUtils::ucsToWcs(KcGePoint3d(1, 2, 3), nullptr), KcGePoint3d(1, 2, 3));
}

TEST_F(ExtensionUtilities, TextBoxesOfTextsOnly)
{
    KcDbObjectId standard;
    {
        KcDbSymbolTablePointer<KcDbTextStyleTable> styles(&drawing(), KcDb::kForRead);
        ASSERT_EQ(styles.m_pObject->getAt("Standard", standard), Kcad::eOk);
    }
    KcDbExtents box;
    // With height 2, width factor 1 and the Standard style, the box has positive width and height.
    ASSERT_TRUE(KrxDbgUtils::getTextBox("AB", 2.0, 1.0, standard, box));
    EXPECT_GT(box.maxPoint().x, box.minPoint().x);
    EXPECT_GT(box.maxPoint().y, box.minPoint().y);
    EXPECT_FALSE(KrxDbgUtils::getTextBox("AB", 0.0, 1.0, standard, box)) << "a height of 0";
    // A layer id passed where a text style is expected makes the call fail.
    EXPECT_FALSE(KrxDbgUtils::getTextBox("AB", 2.0, 1.0, drawing().zeroLayerId(), box)) << "no text style";

    KcDbText text(KcGePoint3d(10, 0, 0), "AB", standard, 2.0, 0.0);
    KcDbExtents entityBox;
    ASSERT_TRUE(KrxDbgUtils::getTextEntityBox(&text, false, entityBox));
    // A text at (10, 0) with the same string, height and style gives the same box moved 10 along
    // x.
    EXPECT_NEAR(entityBox.minPoint().x - box.minPoint().x, 10.0, 1e-9) << "the same text, moved";
    KcDbCircle circle(KcGePoint3d(0, 0, 0), KcGeVector3d::kZAxis, 1.0);
    // Anything other than a text, including null, gives false.
    EXPECT_FALSE(KrxDbgUtils::getTextEntityBox(&circle, false, entityBox));
    EXPECT_FALSE(KrxDbgUtils::getTextEntityBox(nullptr, false, entityBox));
}

TEST_F(ExtensionUtilities, DimensionsAreLaidOutOnArcsAndCircles)
{
    const double pi = 3.14159265358979323846;
    const KcDbCircle circle(KcGePoint3d(1, 1, 0), KcGeVector3d::kZAxis, 2.0);
    struct RadialCase
    {
        const char* what;
        KcGePoint3d pick;
        KcGePoint3d chord;
        KcGePoint3d text;
    };
    // The circle has centre (1, 1) and radius 2. A pick at (1, 5) is projected along the ray from
    // the centre to (1, 3), and the text stays at the pick. A pick exactly on the circle pushes
    // the text 0.1 out along that ray, to (3.1, 1).
    const RadialCase radial[] = {
        {"picked exactly at the chord point", KcGePoint3d(3, 1, 0), KcGePoint3d(3, 1, 0), KcGePoint3d(3.1, 1, 0)},
        {"picked outside", KcGePoint3d(1, 5, 0), KcGePoint3d(1, 3, 0), KcGePoint3d(1, 5, 0)},
    };
    for (const RadialCase& c : radial) {
        SCOPED_TRACE(c.what);
        KcDbRadialDimension dimension;
        ASSERT_TRUE(KrxDbgUtils::calculationRadialDimension(&dimension, &circle, c.pick));
        EXPECT_EQ(dimension.center(), KcGePoint3d(1, 1, 0));
        EXPECT_TRUE(dimension.chordPoint().isEqualTo(c.chord));
        EXPECT_TRUE(dimension.textPosition().isEqualTo(c.text));
        // A full circle gets an extension arc from 0 to 2 pi.
        EXPECT_EQ(dimension.extArcStartAngle(), 0.0);
        // The angles are kept in single precision.
        EXPECT_EQ(dimension.extArcEndAngle(), double(float(2 * pi)));
    }

    // On the circle the text moves away from the far chord point by a tenth
    // of the radius; on the far point, away from the chord point.
    KcDbDiametricDimension diametric;
    // A pick at (1, 3) on the circle puts the far chord point opposite it through the centre, at
    // (1, -1). The text sits a tenth of the radius 2 out, at (1, 3.2).
    ASSERT_TRUE(KrxDbgUtils::calculationDiametricDimension(&diametric, &circle, KcGePoint3d(1, 3, 0)));
    EXPECT_TRUE(diametric.chordPoint().isEqualTo(KcGePoint3d(1, 3, 0)));
    EXPECT_TRUE(diametric.farChordPoint().isEqualTo(KcGePoint3d(1, -1, 0)));
    EXPECT_TRUE(diametric.textPosition().isEqualTo(KcGePoint3d(1, 3.2, 0)));

    // An arc whose start angle exceeds its end angle runs past 2 pi.
    const KcDbArc arc(KcGePoint3d(0, 0, 0), 1.0, 1.5 * pi, 0.5 * pi);
    // The unit arc runs from 1.5 pi to 0.5 pi. A pick at (2, 0) projects to (1, 0) with the text
    // at the pick, and the end angle is stored as 0.5 pi + 2 pi so that it exceeds the start.
    ASSERT_TRUE(KrxDbgUtils::calculationDiametricDimension(&diametric, &arc, KcGePoint3d(2, 0, 0)));
    EXPECT_TRUE(diametric.chordPoint().isEqualTo(KcGePoint3d(1, 0, 0)));
    EXPECT_TRUE(diametric.textPosition().isEqualTo(KcGePoint3d(2, 0, 0)));
    EXPECT_EQ(diametric.extArcStartAngle(), double(float(1.5 * pi)));
    EXPECT_EQ(diametric.extArcEndAngle(), double(float(2.5 * pi)));
    // The angles travel with copies of the dimension.
    std::unique_ptr<KcRxObject> copy(diametric.clone());
    EXPECT_EQ(KcDbDiametricDimension::cast(copy.get())->extArcEndAngle(), double(float(2.5 * pi)));

    const KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    KcDbRadialDimension untouched;
    // A line is neither arc nor circle, so the call fails and leaves the dimension untouched: its
    // chord point stays at the origin.
    EXPECT_FALSE(KrxDbgUtils::calculationRadialDimension(&untouched, &line, KcGePoint3d(0, 0, 0)));
    EXPECT_FALSE(KrxDbgUtils::calculationDiametricDimension(&diametric, nullptr, KcGePoint3d(0, 0, 0)));
    EXPECT_FALSE(KrxDbgUtils::calculationRadialDimension(nullptr, &circle, KcGePoint3d(0, 0, 0)));
    EXPECT_EQ(untouched.chordPoint(), KcGePoint3d(0, 0, 0));
}

// getNearestDistance is offered to derived helpers only.
class KyNearestDistanceProbe : public KrxDbgUtils
{
public:
    using KrxDbgUtils::getNearestDistance;
};

TEST_F(ExtensionUtilities, NearestDistanceToCurvesAndToTheMiddleOfOthers)
{
    const KcDbObjectId line = addLine(drawing().currentSpaceId(), 2);
    double distance = -1;
    // The line runs from (2, 0) to (2, 1), and the point (5, 0.5) lies 3 from it along x.
    ASSERT_TRUE(KyNearestDistanceProbe::getNearestDistance(line, KcGePoint3d(5, 0.5, 0), distance));
    EXPECT_DOUBLE_EQ(distance, 3.0);
    KcDbObjectId text;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(drawing().currentSpaceId(), KcDb::kForWrite);
        auto* entity = new KcDbText(KcGePoint3d(0, 0, 0), "AB", drawing().textstyle(), 2.0, 0.0);
        ASSERT_EQ(space.m_pObject->appendAcDbEntity(text, entity), Kcad::eOk);
        entity->close();
    }
    KcDbExtents box;
    {
        KcDbObjectPointer<KcDbText> entity(text, KcDb::kForRead);
        ASSERT_EQ(entity.m_pObject->getGeomExtents(box, true), Kcad::eOk);
    }
    // For an entity that is not a curve, such as this text, the distance is measured to the middle
    // of its geometric extents, so a point 4 above the middle gives 4.
    const KcGePoint3d middle = box.minPoint() + 0.5 * (box.maxPoint() - box.minPoint());
    ASSERT_TRUE(KyNearestDistanceProbe::getNearestDistance(text, middle + KcGeVector3d(0, 4, 0), distance));
    EXPECT_NEAR(distance, 4.0, 1e-9);
    EXPECT_FALSE(KyNearestDistanceProbe::getNearestDistance(KcDbObjectId::kNull, middle, distance));
}

// selectEnt scripted through a real pick: a line under pixel (420, 280).
class SelectEntity : public ExtensionUtilities
{
protected:
    void SetUp() override
    {
        ExtensionUtilities::SetUp();
        // VToD gives the drawing point under pixel (420, 280). z is set to 0 so the line lies in
        // the plane of the space.
        onLine = viewData().VToD(KcGePoint3d(420, 280, 0));
        onLine.z = 0.0;
        {
            KcDbObjectPointer<KcDbBlockTableRecord> space(drawing().currentSpaceId(), KcDb::kForWrite);
            // The line crosses that point diagonally, 10 units each way, so a press at the pixel
            // lands on it.
            auto* entity = new KcDbLine(onLine - KcGeVector3d(10, 10, 0), onLine + KcGeVector3d(10, 10, 0));
            space.m_pObject->appendAcDbEntity(line, entity);
            entity->close();
        }
        // Regenerating puts the new line into the displayed space, which the pick searches.
        ASSERT_TRUE(regenerateCurrentSpace(doc()));
    }

    // selectEnt as a command on the command thread, answered by a press at
    // (420, 280).
    int pick(KcDbObjectId& id, KcGePoint3d& point, bool allowLocked)
    {
        // The result is written on the command thread and read here, hence the atomic.
        std::atomic<int> result{0};
        CommandScope commands;
        runCommand("PICK", 0x40000000, [&] { result = KrxDbgUtils::selectEnt("Pick:", id, point, nullptr, allowLocked); });
        // The press is sent only once selectEnt is prompting, so it cannot arrive before the
        // command waits for input.
        EXPECT_TRUE(waitForPrompt());
        messages().mouseEvent(0, 1, 420, 280);
        // finish waits for the command to end, so the result, id and point are all set before they
        // are read.
        EXPECT_TRUE(finish());
        return result;
    }

    KcDbObjectId line;
    KcGePoint3d onLine;
};

TEST_F(SelectEntity, PicksTheEntityUnlessItsLayerIsLockedAndLockedOnesAreRefused)
{
    KcDbObjectId id;
    KcGePoint3d point(-9, -9, -9);
    // In this test a pick on the line returns 5100, fills the id and puts the point on the line.
    EXPECT_EQ(pick(id, point, false), 5100);
    EXPECT_EQ(id, line);
    EXPECT_NEAR(point.x, onLine.x, 1e-3);

    {
        KcDbObjectPointer<KcDbLayerTableRecord> zero(drawing().zeroLayerId(), KcDb::kForWrite);
        zero.m_pObject->setIsLocked(true);
    }
    KcDbObjectId refused = drawing().zeroLayerId();
    // With layer 0 locked and locked entities not allowed, the call returns -5001 and leaves the
    // id as it was.
    EXPECT_EQ(pick(refused, point, false), -5001);
    EXPECT_EQ(refused, drawing().zeroLayerId()) << "the id out is left alone";
    KcDbObjectId allowed;
    // Allowing locked entities picks the same line despite the lock.
    EXPECT_EQ(pick(allowed, point, true), 5100);
    EXPECT_EQ(allowed, line);
}
