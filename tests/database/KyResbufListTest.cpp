/*
 * Tests the Ky resbuf-list utilities. It covers building a linked list of resbuf nodes from
 * variadic code/value arguments that end at a 0 or 5000 code, and releasing that list together
 * with any attached object. It also covers the heap text helpers, debugger-output printing, bulge
 * calculation from three points and the file-existence check. Each list a test builds is released
 * with kcutRelRb, so sanitizer builds can catch leaks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KcRxObject.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KyStringA.h"
#include "KyTestSupport.h"
#include "database/KyUncheckedObjectId.h"

namespace
{
// Counts its destructions, to see who deletes an attached object.
class CountedObject : public KcRxObject
{
public:
    // Holds a reference to a counter owned by the test, so the counter must outlive the object.
    explicit CountedObject(int& deletions) : m_deletions(deletions) {}
    ~CountedObject() override { ++m_deletions; }

private:
    int& m_deletions;
};

// Walks the next pointers; a null list gives 0.
int listLength(const resbuf* list)
{
    int count = 0;
    for (; list; list = list->next)
        ++count;
    return count;
}

TEST(KcutBuildList, AListEndAsFirstCodeGivesNull)
{
    // Either terminator as the first code yields no list at all.
    EXPECT_EQ(Ky::kcutBuildList(5000), nullptr);
    EXPECT_EQ(Ky::kcutBuildList(0), nullptr);
}

TEST(KcutBuildList, NodesKeepTheirCodesAndOwnTheirTexts)
{
    char app[] = "APP";
    // The trailing 0 ends the arguments; 1071 takes an integer value.
    resbuf* list = Ky::kcutBuildList(1001, app, 1071, 1, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(listLength(list), 2);
    EXPECT_EQ(list->type, 1001);
    EXPECT_STREQ(list->value.string, "APP");
    // The pointers differ, so the node holds its own copy of the text rather than the caller's
    // array.
    EXPECT_NE(list->value.string, app);
    EXPECT_EQ(list->next->type, 1071);
    EXPECT_EQ(list->next->value.longValue, 1);
    Ky::kcutRelRb(list);
}

TEST(KcutBuildList, AGroupCodeIsNotReplacedByItsClass)
{
    // Code 62 takes a short and keeps the code 62 itself in the node.
    resbuf* list = Ky::kcutBuildList(62, 3, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->type, 62);
    EXPECT_EQ(list->value.shortValue, 3);
    EXPECT_EQ(list->next, nullptr);
    Ky::kcutRelRb(list);
}

TEST(KcutBuildList, XdataStartTakesNoValue)
{
    // Code -3 consumes no value, so the next argument, 1001, is read as a code.
    resbuf* list = Ky::kcutBuildList(-3, 1001, "A", 0);
    ASSERT_EQ(listLength(list), 2);
    EXPECT_EQ(list->type, -3);
    EXPECT_EQ(list->next->type, 1001);
    EXPECT_STREQ(list->next->value.string, "A");
    Ky::kcutRelRb(list);
}

TEST(KcutBuildList, PointsNamesRealsAndIdsAreCopied)
{
    KcGePoint3d point(1.0, 2.0, 3.0);
    int32_t name[2] = {7, 8};
    const KcDbObjectId id = KyUncheckedObjectId(INT64_C(0x7123456789AB));
    // 10 takes a point pointer, -1 an int32 pair pointer, 40 a real and -8003 an id; 5016 and 5017
    // take nothing; 5000 ends the list, which gives six nodes.
    resbuf* list = Ky::kcutBuildList(10, &point, -1, name, 40, 2.5, -8003, id.asOldId(), 5016, 5017, 5000);
    // Changing the sources after the build shows that the point and the name were copied into the
    // nodes.
    point.x = 99.0;
    name[0] = 99;
    ASSERT_EQ(listLength(list), 6);
    EXPECT_EQ(list->value.point[0], 1.0);
    EXPECT_EQ(list->value.point[2], 3.0);
    EXPECT_EQ(list->next->value.name[0], 7);
    EXPECT_EQ(list->next->value.name[1], 8);
    EXPECT_EQ(list->next->next->value.real, 2.5);
    EXPECT_EQ(list->next->next->next->value.id, id.asOldId());
    EXPECT_EQ(list->next->next->next->next->type, 5016);
    Ky::kcutRelRb(list);
}

TEST(KcutBuildList, UnbuildableCodesAndNullArgumentsGiveNull)
{
    // Each case fails after nodes with owned texts were built; the sanitizer
    // build shows that none of them leaks.
    EXPECT_EQ(Ky::kcutBuildList(1000, "a", 310, 0), nullptr);
    EXPECT_EQ(Ky::kcutBuildList(1000, "a", 1004, 0), nullptr);
    EXPECT_EQ(Ky::kcutBuildList(1000, "a", 1000, static_cast<const char*>(nullptr), 0), nullptr);
    EXPECT_EQ(Ky::kcutBuildList(1000, "a", 10, static_cast<const double*>(nullptr), 0), nullptr);
    EXPECT_EQ(Ky::kcutBuildList(1000, "a", -1, static_cast<const int32_t*>(nullptr), 0), nullptr);
    // Each code here is refused after a 1000 text node already exists, so the whole partial list
    // must be released.
    for (int code : {3000, 5008, 5011, 5019, -2, -8500, -9000})
        EXPECT_EQ(Ky::kcutBuildList(1000, "a", code, 0), nullptr) << code;
}

TEST(KcutRelRb, NullGivesNormalCompletion)
{
    EXPECT_EQ(Ky::kcutRelRb(nullptr), 5100);
}

TEST(KcutRelRb, AnAttachedObjectIsDeletedOnce)
{
    int deletions = 0;
    resbuf* list = Ky::kcutBuildList(1000, "x", 0);
    // The object node is linked by hand, so only kcutRelRb can delete the object held in the -8500
    // node.
    resbuf* attached = Ky::kcutNewRb(-8500);
    attached->value.object = new CountedObject(deletions);
    list->next = attached;
    EXPECT_EQ(Ky::kcutRelRb(list), 5100);
    EXPECT_EQ(deletions, 1);
}

TEST(KcutHeapTexts, NewStringCopiesAndNullGivesEmptyText)
{
    char* text = nullptr;
    EXPECT_EQ(Ky::kcutNewString("abc", text), Kcad::eOk);
    EXPECT_STREQ(text, "abc");
    Ky::kcutDelString(text);
    // kcutDelString nulls the caller's pointer through the reference, so the second call runs on
    // null.
    EXPECT_EQ(text, nullptr);
    Ky::kcutDelString(text);

    EXPECT_EQ(Ky::kcutNewString(nullptr, text), Kcad::eOk);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    Ky::kcutDelString(text);

    char* buffer = nullptr;
    // The 16-byte buffer comes back zero-filled.
    EXPECT_EQ(Ky::kcutNewBuffer(buffer, 16), Kcad::eOk);
    ASSERT_NE(buffer, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(buffer[i], 0);
    Ky::kcutDelString(buffer);
}

TEST(KcutPrintf, FormatsInTheCLocaleToTheDebuggerOutput)
{
    CapturedDebugOutput output;
    // A 5000-character argument checks that long output comes through whole.
    const std::string longText(5000, 'x');
    EXPECT_EQ(Ky::kcutPrintf("%d|%.2f|%s", 42, 1.5, longText.c_str()), 5100);
    // A null format still produces one line, and that line is empty.
    EXPECT_EQ(Ky::kcutPrintf(nullptr), 5100);
    EXPECT_EQ(Ky::kcutPrompt("prompt"), 5100);
    ASSERT_EQ(output.lines().size(), 3u);
    EXPECT_EQ(output.lines()[0], "42|1.50|" + longText);
    EXPECT_EQ(output.lines()[1], "");
    EXPECT_EQ(output.lines()[2], "prompt");
}

TEST(KcutCalcBulge, HalfCirclesAndCoincidentPoints)
{
    double bulge = 5.0;
    // A half circle counterclockwise from (1,0) through (0,1) to (-1,0) has bulge tan(180°/4) = 1;
    // the reverse direction gives -1.
    EXPECT_TRUE(Ky::kcutCalcBulge(KcGePoint2d(1, 0), KcGePoint2d(0, 1), KcGePoint2d(-1, 0), bulge));
    EXPECT_NEAR(bulge, 1.0, 1e-12);
    EXPECT_TRUE(Ky::kcutCalcBulge(KcGePoint2d(-1, 0), KcGePoint2d(0, 1), KcGePoint2d(1, 0), bulge));
    EXPECT_NEAR(bulge, -1.0, 1e-12);
    // When the first two points coincide, the result is false and the starting 5.0 is overwritten
    // with 0.
    EXPECT_FALSE(Ky::kcutCalcBulge(KcGePoint2d(1, 0), KcGePoint2d(1, 0), KcGePoint2d(-1, 0), bulge));
    EXPECT_EQ(bulge, 0.0);
}

TEST(KyIsFileExist, TrueOnlyForAFile)
{
    ScratchFolder folder;
    folder.write("a.txt", "x");
    EXPECT_TRUE(Ky::isFileExist(KyStringA(folder.file("a.txt"))));
    // A folder path exists but is not a file, so the check gives false.
    EXPECT_FALSE(Ky::isFileExist(KyStringA(folder.path())));
    EXPECT_FALSE(Ky::isFileExist(KyStringA(folder.file("missing.txt"))));
}
} // namespace
