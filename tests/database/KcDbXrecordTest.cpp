/*
 * Tests xrecords and typed extended data. The Xrecord tests check how an xrecord holds a resbuf
 * list: setFromRbChain keeps its own copy of the list, rbChain hands out a separate copy, and
 * SetInnerData adopts the list it is given. Of the two filers tried, only the undo filer carries
 * the list; copyChainFrom duplicates it. The TypedXdata fixture gives a test object outside any
 * database one "MyApp" segment with three 1040 reals and one 1070 integer, against which GetxData,
 * SetxData and DeleteXData are checked for name case, indexing by code, filler nodes and refused
 * value classes. The last test shows that the writers throw on a resident object opened only for
 * read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KcDbDwgCopyFiler.h"
#include "KcDbUndoFiler.h"
#include "KcDbXrecordImp.h"
#include "KyDbTestObjects.h"
#include "KyEngineFixture.h"
#include "KyEntityxData.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"

namespace
{
class Xrecord : public EngineTest
{
};

// A released-on-scope list.
struct OwnedList
{
    // Takes the list head and releases it with kcutRelRb when the holder leaves scope; copying is
    // deleted so the list is released once.
    explicit OwnedList(resbuf* list) : head(list) {}
    ~OwnedList() { Ky::kcutRelRb(head); }
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;
    resbuf* head;
};

// Collects the type code of each node in order, so a segment's shape can be compared as one
// vector.
std::vector<int> codesOf(const resbuf* list)
{
    std::vector<int> codes;
    for (; list; list = list->next)
        codes.push_back(list->type);
    return codes;
}

TEST_F(Xrecord, RbChainHandsOutCopiesThatOutliveChanges)
{
    KcDbXrecord xrecord;
    // Seeded non-null so the check below proves that rbChain wrote null for an empty xrecord.
    resbuf* list = reinterpret_cast<resbuf*>(1);
    EXPECT_EQ(xrecord.rbChain(&list), Kcad::eOk);
    EXPECT_EQ(list, nullptr);

    // kcutBuildList reads code and value pairs up to a 0; setFromRbChain keeps a copy, so the
    // inner list is not the source head.
    OwnedList source(Ky::kcutBuildList(1, "first", 40, 2.5, 0));
    ASSERT_EQ(xrecord.setFromRbChain(*source.head), Kcad::eOk);
    EXPECT_NE(xrecord.GetInnerData(), source.head);
    ASSERT_EQ(xrecord.rbChain(&list), Kcad::eOk);
    // The caller owns the copy rbChain handed out, and it still reads "first" and 2.5 after the
    // xrecord is set to "second".
    OwnedList copy(list);

    OwnedList other(Ky::kcutBuildList(1, "second", 0));
    xrecord.setFromRbChain(*other.head);
    ASSERT_NE(copy.head, nullptr);
    EXPECT_STREQ(copy.head->value.string, "first");
    EXPECT_EQ(copy.head->next->value.real, 2.5);
    EXPECT_STREQ(static_cast<const resbuf*>(xrecord.GetInnerData())->value.string, "second");

    // Handing the held list back in keeps it valid.
    xrecord.setFromRbChain(*static_cast<const resbuf*>(xrecord.GetInnerData()));
    EXPECT_STREQ(static_cast<const resbuf*>(xrecord.GetInnerData())->value.string, "second");
}

TEST_F(Xrecord, SetInnerDataAdoptsTheListAndReleasesTheOldOne)
{
    KcDbXrecord xrecord;
    resbuf* first = Ky::kcutBuildList(1, "one", 0);
    xrecord.SetInnerData(first);
    EXPECT_EQ(xrecord.GetInnerData(), first);
    // Setting the list the xrecord already holds keeps it, and the same pointer comes back.
    xrecord.SetInnerData(first);
    EXPECT_EQ(xrecord.GetInnerData(), first);
    resbuf* second = Ky::kcutBuildList(70, 3, 0);
    // The first list is released here; the sanitizer build sees a leak otherwise.
    xrecord.SetInnerData(second);
    EXPECT_EQ(xrecord.GetInnerData(), second);
}

TEST_F(Xrecord, OnlyUndoImagesCarryTheListAndCopyChainFromCopiesIt)
{
    KcDbXrecord source;
    OwnedList list(Ky::kcutBuildList(1, "kept", 1071, int32_t(7), 0));
    source.setFromRbChain(*list.head);

    struct Case
    {
        const char* what;
        std::unique_ptr<KcDbDwgFilerImplement> filer;
        bool carriesList;
    };
    Case cases[] = {
        {"copy", std::unique_ptr<KcDbDwgFilerImplement>(new KcDbDwgCopyFiler()), false},
        {"undo", std::unique_ptr<KcDbDwgFilerImplement>(new KcDbUndoFiler()), true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // seek(0, 0) rewinds the filer so dwgIn reads from the start of what dwgOut wrote.
        ASSERT_EQ(source.dwgOut(c.filer.get()), Kcad::eOk);
        c.filer->seek(0, 0);
        KcDbXrecord target;
        EXPECT_EQ(target.dwgIn(c.filer.get()), Kcad::eOk);
        const auto* read = static_cast<const resbuf*>(target.GetInnerData());
        if (!c.carriesList) {
            // The copy filer carries no list, so the target is left empty.
            EXPECT_EQ(read, nullptr);
            continue;
        }
        ASSERT_NE(read, nullptr);
        // The undo image gives a new list with the same two nodes: the text and the 1071 value 7.
        EXPECT_NE(read, source.GetInnerData());
        EXPECT_STREQ(read->value.string, "kept");
        ASSERT_NE(read->next, nullptr);
        EXPECT_EQ(read->next->type, 1071);
        EXPECT_EQ(read->next->value.longValue, 7);
        EXPECT_EQ(read->next->next, nullptr);
    }
    // An empty xrecord's undo image empties the list it is read into.
    {
        KcDbXrecord empty;
        KcDbUndoFiler filer;
        ASSERT_EQ(empty.dwgOut(&filer), Kcad::eOk);
        filer.seek(0, 0);
        KcDbXrecord filled;
        filled.setFromRbChain(*list.head);
        EXPECT_EQ(filled.dwgIn(&filer), Kcad::eOk);
        EXPECT_EQ(filled.GetInnerData(), nullptr);
    }

    KcDbXrecord target;
    // copyChainFrom makes a separate copy of the source list, and copying from an empty xrecord
    // clears the target.
    EXPECT_TRUE(target.getXrecordImp()->copyChainFrom(*source.getXrecordImp()));
    ASSERT_NE(target.GetInnerData(), nullptr);
    EXPECT_NE(target.GetInnerData(), source.GetInnerData());
    EXPECT_STREQ(static_cast<const resbuf*>(target.GetInnerData())->value.string, "kept");
    KcDbXrecord empty;
    EXPECT_TRUE(target.getXrecordImp()->copyChainFrom(*empty.getXrecordImp()));
    EXPECT_EQ(target.GetInnerData(), nullptr);

    // The class descriptor creates an xrecord; unique_ptr deletes it at the end of the test.
    std::unique_ptr<KcRxObject> made(KcDbXrecord::desc()->create());
    EXPECT_NE(KcDbXrecord::cast(made.get()), nullptr);
}

// An object outside any database with one application's segment.
class TypedXdata : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The test class is registered before any object of it is made.
        KyTestObject::rxInit(nullptr, -2, nullptr, false, 1);
        object.reset(new KyTestObject());
        OwnedList segment(Ky::kcutBuildList(1001, "MyApp", 1040, 1.5, 1040, 2.5, 1040, 3.5, 1070, -2, 0));
        // The segment is released when SetUp returns, yet the tests read the object's data after
        // that.
        ASSERT_EQ(object->setXData(segment.head), Kcad::eOk);
    }
    void TearDown() override
    {
        object.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<KyTestObject> object;
};

TEST_F(TypedXdata, GetxDataCountsOnlyNodesWhoseClassSuitsTheKindAsked)
{
    const double untouched = 99.0;
    struct Case
    {
        short code;
        int index;
        int result;
        double value;
    };
    // Index 1 of code 1040 reads the second real, 2.5; an index of 5 or -1 returns 2, the last
    // 1040 index, and leaves the value as it was; code 1000 has no node and returns -1.
    const Case doubles[] = {{1040, 1, 1, 2.5}, {1040, 5, 2, untouched}, {1000, 0, -1, untouched},
                            {1040, -1, 2, untouched}};
    for (const Case& c : doubles) {
        double value = untouched;
        // "myapp" finds the segment stored as "MyApp", so names match without regard to case.
        EXPECT_EQ(object->GetxData("myapp", value, c.code, c.index), c.result) << c.code << " " << c.index;
        EXPECT_EQ(value, c.value) << c.code << " " << c.index;
    }

    long number = 7;
    // A long reads the 1070 integer, but text from a 1040 node and a point from a 1070 node are
    // refused with -1, leaving each value as it was.
    EXPECT_EQ(object->GetxData("MyApp", number, 1070, 0), 0);
    EXPECT_EQ(number, -2);
    KyStringA text("untouched");
    EXPECT_EQ(object->GetxData("MyApp", text, 1040, 0), -1);
    EXPECT_EQ(text, "untouched");
    KcGePoint3d point(1, 2, 3);
    EXPECT_EQ(object->GetxData("MyApp", point, 1070, 0), -1);
    EXPECT_EQ(point, KcGePoint3d(1, 2, 3));
    // No name: all extended data is searched.
    double value = 0;
    EXPECT_EQ(object->GetxData(nullptr, value, 1040, 2), 2);
    EXPECT_EQ(value, 3.5);
    EXPECT_EQ(object->GetxData("Other", value, 1040, 0), -1);
}

TEST_F(TypedXdata, SetxDataCreatesASegmentWithZeroFillersUpToTheIndex)
{
    // No "NEW" segment exists, so one is made: the name node, then 1071 fillers holding 0 at
    // indexes 0 and 1, and 42 at index 2.
    EXPECT_TRUE(object->SetxData("NEW", 42L, 1071, 2));
    OwnedList segment(object->xData("NEW"));
    EXPECT_EQ(codesOf(segment.head), std::vector<int>({1001, 1071, 1071, 1071}));
    ASSERT_EQ(codesOf(segment.head).size(), 4u);
    EXPECT_STREQ(segment.head->value.string, "NEW");
    EXPECT_EQ(segment.head->next->value.longValue, 0);
    EXPECT_EQ(segment.head->next->next->value.longValue, 0);
    EXPECT_EQ(segment.head->next->next->next->value.longValue, 42);
}

TEST_F(TypedXdata, SetxDataChangesOnlyTheTargetNode)
{
    // Only the first 1040 node changes to 9.25 and the 1070 node to 5; the other reals and the
    // node order stay.
    EXPECT_TRUE(object->SetxData("myapp", 9.25, 1040, 0));
    EXPECT_TRUE(object->SetxData("MyApp", 5L, 1070, 0));
    OwnedList segment(object->xData("MyApp"));
    EXPECT_EQ(codesOf(segment.head), std::vector<int>({1001, 1040, 1040, 1040, 1070}));
    std::vector<double> reals;
    for (const resbuf* rb = segment.head; rb; rb = rb->next)
        if (rb->type == 1040)
            reals.push_back(rb->value.real);
    EXPECT_EQ(reals, std::vector<double>({9.25, 2.5, 3.5}));
    long number = 0;
    object->GetxData("MyApp", number, 1070, 0);
    EXPECT_EQ(number, 5);

    // A negative index writes the last node of the code.
    EXPECT_TRUE(object->SetxData("MyApp", 0.5, 1040, -1));
    double value = 0;
    object->GetxData("MyApp", value, 1040, 2);
    EXPECT_EQ(value, 0.5);
}

TEST_F(TypedXdata, TextFillersHoldEmptyTextsAndNegativeIndicesAppendOneNode)
{
    // The 1000 fillers before index 2 hold empty texts.
    EXPECT_TRUE(object->SetxData("MyApp", "third", 1000, 2));
    OwnedList segment(object->xData("MyApp"));
    std::vector<KyStringA> texts;
    for (const resbuf* rb = segment.head; rb; rb = rb->next)
        if (rb->type == 1000)
            texts.push_back(rb->value.string);
    EXPECT_EQ(texts, std::vector<KyStringA>({"", "", "third"}));

    // With no 1010 or 1005 node present, -1 appends exactly one node; the 1005 node written from
    // null reads back as empty text.
    EXPECT_TRUE(object->SetxData("MyApp", KcGePoint3d(1, 2, 3), 1010, -1));
    EXPECT_TRUE(object->SetxData("MyApp", nullptr, 1005, -1));
    OwnedList after(object->xData("MyApp"));
    int points = 0;
    for (const resbuf* rb = after.head; rb; rb = rb->next)
        points += rb->type == 1010;
    EXPECT_EQ(points, 1);
    KcGePoint3d point;
    EXPECT_EQ(object->GetxData("MyApp", point, 1010, 0), 0);
    EXPECT_EQ(point, KcGePoint3d(1, 2, 3));
    KyStringA text("x");
    EXPECT_EQ(object->GetxData("MyApp", text, 1005, 0), 0);
    EXPECT_EQ(text, "");
}

TEST_F(TypedXdata, SetxDataRefusesValuesOfAnotherClassAndEmptyNamesOnBareObjects)
{
    // A value whose class does not suit the code is refused and leaves the segment as it was.
    EXPECT_FALSE(object->SetxData("MyApp", 1L, 1000, 0));
    EXPECT_FALSE(object->SetxData("MyApp", "text", 1040, 0));
    EXPECT_FALSE(object->SetxData("MyApp", 1.0, 1070, 0));
    OwnedList unchanged(object->xData("MyApp"));
    EXPECT_EQ(codesOf(unchanged.head), std::vector<int>({1001, 1040, 1040, 1040, 1070}));

    KyTestObject bare;
    // An object with no extended data refuses an empty or null name and returns no data for a null
    // name.
    EXPECT_FALSE(bare.SetxData("", 1L, 1071, 0));
    EXPECT_FALSE(bare.SetxData(nullptr, 1L, 1071, 0));
    EXPECT_EQ(bare.xData(nullptr), nullptr);
    // With data present an empty name hands the whole data back.
    EXPECT_TRUE(object->SetxData("", 8L, 1070, 0));
    long number = 0;
    object->GetxData("MyApp", number, 1070, 0);
    EXPECT_EQ(number, 8);
}

TEST_F(TypedXdata, DeleteXDataMatchesWithoutCaseAndReportsStoredNames)
{
    ASSERT_TRUE(object->SetxData("Second", 1L, 1071, 0));
    std::vector<KyStringA> names;
    // GetAllAppName returns the number of segments, here "MyApp" and "Second".
    EXPECT_EQ(object->GetAllAppName(names), 2);

    std::vector<KyStringA> removed{"stale"};
    // An empty or null name returns true, clears the removed list and deletes nothing, leaving two
    // segments.
    EXPECT_TRUE(object->DeleteXData("", removed));
    EXPECT_TRUE(removed.empty());
    EXPECT_TRUE(object->DeleteXData(nullptr, removed));
    EXPECT_EQ(object->GetAllAppName(names), 2);

    // The match ignores case, but removed reports the name as stored.
    EXPECT_TRUE(object->DeleteXData("myapp", removed));
    EXPECT_EQ(removed, std::vector<KyStringA>({"MyApp"}));
    EXPECT_EQ(object->GetAllAppName(names), 1);
    EXPECT_EQ(names, std::vector<KyStringA>({"Second"}));
    // An absent name still returns true and leaves removed empty.
    EXPECT_TRUE(object->DeleteXData("absent", removed));
    EXPECT_TRUE(removed.empty());
}

TEST_F(Xrecord, TypedXdataWritersOfAResidentObjectNeedItOpenForWrite)
{
    KyTestObject::rxInit(nullptr, -2, nullptr, false, 1);
    KcDbDatabase database;
    auto* resident = new KyTestObject();
    KcDbObjectId id;
    ASSERT_EQ(database.addKcDbObject(id, resident), Kcad::eOk);
    // The object is still open after addKcDbObject, so this write succeeds before the close.
    EXPECT_TRUE(resident->SetxData("App", 1L, 1071, 0));
    resident->close();
    KcDbObjectPointer<KcDbObject> reader(id, KcDb::kForRead);
    long number = 0;
    EXPECT_EQ(reader.m_pObject->GetxData("App", number, 1071, 0), 0);
    EXPECT_EQ(number, 1);
    // A read-open object can be read, but SetxData and DeleteXData throw logic_error.
    EXPECT_THROW(reader.m_pObject->SetxData("App", 2L, 1071, 0), std::logic_error);
    std::vector<KyStringA> removed;
    EXPECT_THROW(reader.m_pObject->DeleteXData("App", removed), std::logic_error);
}
} // namespace
