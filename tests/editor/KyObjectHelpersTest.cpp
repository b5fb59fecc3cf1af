/*
 * Checks the object helpers in the Ky namespace against a real drawing: colour names and RGB
 * values, class tests on object ids, copying of extension dictionaries and extended data between
 * entities, and the version and converter path texts. The ObjectHelpers fixture starts the engine
 * through EngineTest and gives each test a fresh KcDbDatabase, which is released before the engine
 * is torn down. Its static helpers open objects through KcDbObjectPointer inside their own scope,
 * so tests can build nested dictionaries and read them back step by step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "KcArray.h"
#include "KcCmColor.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCurve.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbXrecord.h"
#include "KernelData.h"
#include "KyConverterPath.h"
#include "KyEngineFixture.h"
#include "KyLanguageText.h"
#include "KyObjectHelpers.h"
#include "KyResbufList.h"
#include "KyTestSupport.h"
#include "editor/KyColorInformation.h"
#include "editor/KyExtensionDictionaryCopy.h"
#include "editor/KyVersionText.h"
#include "resbuf.h"

// A started engine with one drawing whose model space takes the objects of a
// test.
class ObjectHelpers : public EngineTest
{
protected:
    // The drawing is created after the engine starts and, in TearDown, released before it stops.
    void SetUp() override
    {
        EngineTest::SetUp();
        drawing.reset(new KcDbDatabase());
    }
    void TearDown() override
    {
        drawing.reset();
        EngineTest::TearDown();
    }

    // Appends a unit line from the origin along x to model space and returns its id; the new line
    // is closed at once, while model space stays open until the pointer leaves scope.
    KcDbObjectId addLine()
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(drawing->modelSpace(), KcDb::kForWrite);
        KcDbObjectId id;
        auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, line), Kcad::eOk);
        line->close();
        return id;
    }

    // An xrecord holding the text `text` under `key` of `dictionary`.
    static KcDbObjectId storeXrecord(const KcDbObjectId& dictionary, const char* key, const char* text)
    {
        // The xrecord holds one group 1 text item, and the chain is released once the xrecord has
        // been set from it.
        KcDbObjectPointer<KcDbDictionary> owner(dictionary, KcDb::kForWrite);
        auto* xrecord = new KcDbXrecord();
        resbuf* list = Ky::kcutBuildList(1, text, 0);
        xrecord->setFromRbChain(*list);
        Ky::kcutRelRb(list);
        KcDbObjectId id;
        EXPECT_EQ(owner.m_pObject->setAt(key, xrecord, id), Kcad::eOk);
        xrecord->close();
        return id;
    }

    // Adds an empty sub-dictionary under `key` and returns its id, used to build nested entries
    // for the copy test.
    static KcDbObjectId storeDictionary(const KcDbObjectId& dictionary, const char* key)
    {
        KcDbObjectPointer<KcDbDictionary> owner(dictionary, KcDb::kForWrite);
        auto* sub = new KcDbDictionary();
        KcDbObjectId id;
        EXPECT_EQ(owner.m_pObject->setAt(key, sub, id), Kcad::eOk);
        sub->close();
        return id;
    }

    // Reads the first item's string; a failed open, a failed read, an empty chain or a null string
    // all give an empty text.
    static std::string textOf(const KcDbObjectId& xrecord)
    {
        KcDbObjectPointer<KcDbXrecord> record(xrecord, KcDb::kForRead);
        resbuf* list = nullptr;
        if (record.m_openStatus != Kcad::eOk || record.m_pObject->rbChain(&list) != Kcad::eOk || !list)
            return "";
        const std::string text = list->value.string ? list->value.string : "";
        Ky::kcutRelRb(list);
        return text;
    }

    // Ignores the getAt status and returns the id as getAt left it.
    static KcDbObjectId at(const KcDbObjectId& dictionary, const char* key)
    {
        KcDbObjectPointer<KcDbDictionary> owner(dictionary, KcDb::kForRead);
        KcDbObjectId id;
        owner.m_pObject->getAt(key, id);
        return id;
    }

    // Uses ASSERT_EQ, so a failed erase returns from this helper only, not from the calling test.
    static void erase(const KcDbObjectId& id)
    {
        KcDbObjectPointer<KcDbObject> object(id, KcDb::kForWrite);
        ASSERT_EQ(object.m_pObject->erase(), Kcad::eOk);
    }

    std::unique_ptr<KcDbDatabase> drawing;
};

// GetColorInformation overwrites both the starting text and the value 12345; the value keeps red
// in the low byte, so RGB (1, 2, 3) gives 0x030201 and pure red gives 0x0000FF.
TEST_F(ObjectHelpers, ColourInformationNamesAndResolvesColours)
{
    const auto describe = [](const KcCmColor& color, const KcDbObjectId& layer, const char* name, uint32_t rgb) {
        KyStringA text("unchanged");
        uint32_t value = 12345;
        EXPECT_TRUE(Ky::GetColorInformation(color, text, value, layer));
        EXPECT_EQ(text, name);
        EXPECT_EQ(value, rgb);
    };
    KcCmColor color;
    color.setRGB(255, 0, 0);
    describe(color, KcDbObjectId::kNull, "Red", 0x0000FF);
    color.setRGB(1, 2, 3);
    describe(color, KcDbObjectId::kNull, "1,2,3", 0x030201);
    // With colour method kNone the name is the fixed prompt text and the value white.
    color.setColorMethod(KcCmColor::kNone);
    describe(color, KcDbObjectId::kNull, "选择颜色...", 0xFFFFFF);

    KcCmColor byLayer;
    // Index 256 names ByLayer; with a null layer id the value falls back to white.
    byLayer.setColorIndex(256);
    describe(byLayer, KcDbObjectId::kNull, "ByLayer", 0xFFFFFF);
    {
        KcDbObjectPointer<KcDbLayerTableRecord> zero(drawing->zeroLayerId(), KcDb::kForWrite);
        KcCmColor green;
        green.setColorIndex(3);
        zero.m_pObject->setColor(green);
        SCOPED_TRACE("the layer open for write elsewhere");
        describe(byLayer, drawing->zeroLayerId(), "ByLayer", 0x00FF00);
    }
    describe(byLayer, drawing->zeroLayerId(), "ByLayer", 0x00FF00);

    // GetLanguageString returns its second argument, or an empty text for null. CadColorIndex2Info
    // names 1 and 256, spelling "Bylayer" in a case unlike GetColorInformation, and gives an empty
    // text for 8.
    EXPECT_EQ(Ky::GetLanguageString("any", "x"), "x");
    EXPECT_EQ(Ky::GetLanguageString("any", nullptr), "");
    EXPECT_EQ(Ky::CadColorIndex2Info(1), "Red");
    EXPECT_EQ(Ky::CadColorIndex2Info(256), "Bylayer");
    EXPECT_EQ(Ky::CadColorIndex2Info(8), "");
}

// isIdType matches the exact class only, while isIdType_KindOf also accepts a base such as
// KcDbCurve for a line; a null id or a null descriptor gives false.
TEST_F(ObjectHelpers, ClassTestsOfIds)
{
    const KcDbObjectId line = addLine();
    EXPECT_FALSE(Ky::isIdType(line, KcDbCurve::desc()));
    EXPECT_TRUE(Ky::isIdType_KindOf(line, KcDbCurve::desc()));
    EXPECT_TRUE(Ky::isIdType(line, KcDbLine::desc()));
    EXPECT_FALSE(Ky::isIdType_KindOf(line, KcDbXrecord::desc()));
    EXPECT_FALSE(Ky::isIdType(KcDbObjectId::kNull, KcDbLine::desc()));
    EXPECT_FALSE(Ky::isIdType_KindOf(KcDbObjectId::kNull, KcDbCurve::desc()));
    EXPECT_FALSE(Ky::isIdType_KindOf(line, nullptr));
}

// Erased entries "B" and "D" of the destination are brought back and filled from the source,
// keeping their ids, instead of new entries being added.
TEST_F(ObjectHelpers, ErasedEntriesOfTheDestinationComeBackAndTakeTheCopy)
{
    const KcDbObjectId from = addLine();
    const KcDbObjectId to = addLine();
    KcDbObjectId source;
    KcDbObjectId target;
    {
        // Both lines get extension dictionaries while open for write, and their ids are read
        // before the pointers go out of scope.
        KcDbObjectPointer<KcDbLine> a(from, KcDb::kForWrite);
        KcDbObjectPointer<KcDbLine> b(to, KcDb::kForWrite);
        ASSERT_EQ(a.m_pObject->createExtensionDictionary(), Kcad::eOk);
        ASSERT_EQ(b.m_pObject->createExtensionDictionary(), Kcad::eOk);
        source = a.m_pObject->extensionDictionary();
        target = b.m_pObject->extensionDictionary();
    }
    storeXrecord(source, "B", "new");
    storeXrecord(storeDictionary(source, "D"), "x", "deep");
    const KcDbObjectId oldRecord = storeXrecord(target, "B", "old");
    const KcDbObjectId oldSub = storeDictionary(target, "D");
    erase(oldRecord);
    erase(oldSub);

    {
        KcDbObjectPointer<KcDbLine> a(from, KcDb::kForRead);
        KcDbObjectPointer<KcDbLine> b(to, KcDb::kForWrite);
        // Copying an entity onto itself is refused.
        EXPECT_FALSE(Ky::copyExtensionDictionary(b.m_pObject, b.m_pObject));
        ASSERT_TRUE(Ky::copyExtensionDictionary(a.m_pObject, b.m_pObject));
    }
    // Same ids and a size of 2 show that no duplicate keys were added, and the nested "x" record
    // arrived inside the revived sub-dictionary.
    EXPECT_EQ(at(target, "B"), oldRecord) << "un-erased, no second entry";
    EXPECT_EQ(textOf(oldRecord), "new");
    EXPECT_EQ(at(target, "D"), oldSub);
    EXPECT_EQ(textOf(at(oldSub, "x")), "deep");
    KcDbObjectPointer<KcDbDictionary> destination(target, KcDb::kForRead);
    EXPECT_EQ(destination.m_pObject->getSize(), 2);
    // The free function refuses null arguments.
    EXPECT_FALSE(Ky::copyExtensionDictionaryFun(nullptr, nullptr));
}

// The source's extended data is copied to each non-null entity of the array; the null slot between
// them does not stop the copy, and a null source is accepted without failing.
TEST_F(ObjectHelpers, ExtendedDataGoesToEveryListedEntity)
{
    const KcDbObjectId from = addLine();
    const KcDbObjectId first = addLine();
    const KcDbObjectId second = addLine();
    KcDbObjectPointer<KcDbLine> source(from, KcDb::kForWrite);
    // An application name item (1001) followed by a text item (1000); the chain is released once
    // it is set on the source.
    resbuf* xdata = Ky::kcutBuildList(1001, "KY_TEST", 1000, "tag", 0);
    ASSERT_EQ(source.m_pObject->setXData(xdata), Kcad::eOk);
    Ky::kcutRelRb(xdata);
    KcDbObjectPointer<KcDbLine> a(first, KcDb::kForWrite);
    KcDbObjectPointer<KcDbLine> b(second, KcDb::kForWrite);
    KcArray<KcDbEntity*> targets;
    targets.append(a.m_pObject);
    targets.append(nullptr);
    targets.append(b.m_pObject);
    Ky::copEntityxData(source.m_pObject, targets);
    for (KcDbLine* line : {a.m_pObject, b.m_pObject}) {
        // xData returns a chain for the named application whose second item must hold the copied
        // text; the caller releases it.
        resbuf* copied = line->xData("KY_TEST");
        ASSERT_NE(copied, nullptr);
        ASSERT_NE(copied->next, nullptr);
        EXPECT_STREQ(copied->next->value.string, "tag");
        Ky::kcutRelRb(copied);
    }
    Ky::copEntityxData(nullptr, targets);
}

// The version texts must equal fixed strings. GetDwg2DwbExe builds the converter path from the DLL
// path, answering 1 while the file is missing and 0 once it exists.
TEST_F(ObjectHelpers, VersionTextsAndTheConverterPath)
{
    EXPECT_EQ(Ky::GetVersionDateString(), "7.0(2026-01-11 20:17 0)");
    EXPECT_EQ(Ky::GetVersionString(true, false), "0:7.0(2026-01-11 20:17)(64bit)");
    EXPECT_EQ(Ky::GetVersionStringForWriteKyWebFile(false), "0(20260111)");

    // Saved and restored at the end so later tests see the DLL path unchanged.
    const std::string previous = Ky::GetDllPath();
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());
    KyStringA path;
    EXPECT_EQ(Ky::GetDwg2DwbExe(path), 1);
    EXPECT_EQ(path, engine.file("dwg_dwb.exe")) << "joined by one '/'";
    // An empty file is enough for the lookup to succeed.
    engine.write("dwg_dwb.exe", "");
    EXPECT_EQ(Ky::GetDwg2DwbExe(path), 0);
    // A folder set without its '/' still gets one.
    std::string bare = engine.path();
    bare.pop_back();
    Ky::SetDllPath(bare.c_str());
    EXPECT_EQ(Ky::GetDwg2DwbExe(path), 0);
    EXPECT_EQ(path, engine.file("dwg_dwb.exe"));
    Ky::SetDllPath(previous.c_str());
}
