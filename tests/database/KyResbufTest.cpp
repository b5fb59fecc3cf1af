/*
 * Tests KyResbuf, a container of typed entries that each carry a value kind and a DXF code. It
 * covers which code each Add keeps, typed reads that fall back to a default with a false ok flag,
 * and taking over a resbuf list with Init. It checks that GetResbuf copies leave out attached
 * objects, which the container owns and deletes. It also covers removal, the extraction of real
 * and point arrays, and the JSON round trip. Reading JSON validates the host text: it refuses
 * malformed or out-of-range input and replaces any code that does not suit the value's kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "KcDbLine.h"
#include "KcRxObject.h"
#include "KyDrawingFixture.h"
#include "KyResbuf.h"
#include "KyResbufList.h"
#include "KyTestSupport.h"

namespace
{
// An attached object that tells when it is deleted.
class Attached : public KcRxObject
{
public:
    explicit Attached(bool& deleted) : m_deleted(deleted) {}
    // Sets the test's flag, so the flag must outlive the object.
    ~Attached() override { m_deleted = true; }

private:
    bool& m_deleted;
};

TEST(ResbufContainer, EachAddKeepsItsCodeOnlyWhenTheCodeSuitsTheValue)
{
    // In each case an Add keeps the requested code only when the code suits the value's kind;
    // otherwise the kind's default code is used, e.g. a double under 70 becomes 1040 and a long
    // under 40 becomes 1071.
    KyResbuf values;
    const struct
    {
        const char* call;
        int32_t code;
        int32_t type;
    } cases[] = {
        {"double", KyResbuf::kDefaultCode, 1040}, {"double", 40, 40},      {"double", 70, 1040},
        {"double", 50, 50},                      {"long", KyResbuf::kDefaultCode, 1071},
        {"long", 70, 70},                        {"long", 90, 90},         {"long", 40, 1071},
        {"point", KyResbuf::kDefaultCode, 1010}, {"point", 10, 10},        {"point", 40, 1010},
        {"string", KyResbuf::kDefaultCode, 1000}, {"string", 8, 8},        {"string", 5020, 5020},
        {"string", -4, -4},                      {"string", 40, 1000},     {"id", KyResbuf::kDefaultCode, -8000},
        {"id", -8003, -8003},                    {"id", 330, -8000},
    };
    for (const auto& c : cases) {
        const std::string call = c.call;
        if (call == "double")
            values.AddDouble(1.5, c.code);
        else if (call == "long")
            values.AddLong(3, c.code);
        else if (call == "point")
            values.AddPoint(KcGePoint3d(1, 2, 3), c.code);
        else if (call == "string")
            values.AddString("text", c.code);
        else
            values.AddObjectId(99, c.code);
        // The check reads the entry just appended, so each case is checked against its own Add.
        EXPECT_EQ(values.ItemDataDxf(values.GetCount() - 1), c.type) << call << " under " << c.code;
    }
}

TEST(ResbufContainer, ReadsGiveTheValueOfTheirKindAndTheDefaultOtherwise)
{
    KyResbuf values;
    // Under 70 the long is stored as a short: 70000 − 65536 = 4464. Under 90 it stays a long.
    values.AddLong(70000, 70);
    values.AddLong(70000, 90);
    values.AddDouble(0.5, 40);
    values.AddString(nullptr);
    values.AddPoint(KcGePoint3d(1, 2, 3));
    bool ok = false;
    EXPECT_EQ(values.AtLong(0, &ok), 4464) << "the low 16 bits of a short";
    EXPECT_TRUE(ok);
    EXPECT_EQ(values.AtLong(1), 70000);
    // Reading a text from a real entry gives "" and sets ok to false.
    EXPECT_EQ(values.AtString(2, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(values.AtString(3, &ok), "");
    EXPECT_TRUE(ok) << "a null text is added as \"\"";
    EXPECT_EQ(values.AtPoint(4), KcGePoint3d(1, 2, 3));
    EXPECT_EQ(values.AtPoint(2, &ok), KcGePoint3d());
    EXPECT_FALSE(ok);
    // An index equal to the count is out of range, so the read gives the default 0.0 with ok
    // false.
    EXPECT_EQ(values.AtDouble(values.GetCount(), &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(values.AtDouble(2), 0.5);
    // A long entry read as an id gives 0, not its value.
    EXPECT_EQ(values.AtObjectId(0, &ok), 0);
    EXPECT_FALSE(ok);
    // Out-of-range indexes, low or high, give kError for both the code and the kind.
    EXPECT_EQ(values.ItemDataDxf(-1), KyRb::kError);
    EXPECT_EQ(values.ItemDataType(values.GetCount()), KyRb::kError);
    EXPECT_EQ(values.ItemDataType(0), KyRb::kShort);
}

TEST(ResbufContainer, InitTakesOverEveryNodeOfTheList)
{
    resbuf* list = Ky::kcutBuildList(1001, "APP", 1040, 2.0, 1071, 7, 0);
    ASSERT_NE(list, nullptr);
    const resbuf* second = list->next;
    KyResbuf values;
    values.AddDouble(9.0);
    // Init drops the earlier 9.0 entry, takes the nodes, and nulls the caller's pointer through
    // the reference.
    values.Init(list);
    EXPECT_EQ(list, nullptr);
    ASSERT_EQ(values.GetCount(), 3);
    EXPECT_EQ(values.AtString(0), "APP");
    EXPECT_EQ(values.AtDouble(1), 2.0);
    EXPECT_EQ(values.AtLong(2), 7);
    // The nodes are the list's own, cut apart.
    resbuf* copy = values.GetResbuf();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->next, second);
    Ky::kcutRelRb(copy);
    resbuf* again = Ky::kcutBuildList(1040, 1.0, 1040, 2.0, 0);
    // A second Init replaces all three entries from the first.
    values.Init(again);
    EXPECT_EQ(values.GetCount(), 2);
}

TEST(ResbufContainer, AnAttachedObjectIsOwnedAndLeftOutOfCopies)
{
    bool deleted = false;
    {
        KyResbuf values;
        // AddAppName adds two entries, -3 and then 1001, so the object lands at index 2.
        values.AddAppName("APP");
        KcRxObject* object = new Attached(deleted);
        // AddObject takes ownership and nulls the caller's pointer.
        values.AddObject(object);
        values.AddDouble(0.5, 50);
        EXPECT_EQ(object, nullptr);
        ASSERT_EQ(values.GetCount(), 4);
        EXPECT_NE(values.AtObject(2), nullptr);
        EXPECT_EQ(values.AtObject(1), nullptr);

        // The copy omits the -8500 entry, and the object is deleted only when the container goes
        // out of scope.
        resbuf* copy = values.GetResbuf();
        std::vector<int> types;
        for (const resbuf* node = copy; node; node = node->next)
            types.push_back(node->type);
        Ky::kcutRelRb(copy);
        EXPECT_EQ(types, (std::vector<int>{-3, 1001, 50}));
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

TEST(ResbufContainer, RemovingClosesTheGapAndIgnoresIndexesOutOfRange)
{
    bool deleted = false;
    KyResbuf values;
    values.AddDouble(1.0);
    KcRxObject* object = new Attached(deleted);
    values.AddObject(object);
    values.AddDouble(3.0);
    // Indexes 3 and -1 are outside 0..2 and are ignored.
    values.Remove(3);
    values.Remove(-1);
    EXPECT_EQ(values.GetCount(), 3);
    // Removing the object entry deletes the object and shifts 3.0 down to index 1.
    values.Remove(1);
    EXPECT_TRUE(deleted);
    ASSERT_EQ(values.GetCount(), 2);
    EXPECT_EQ(values.AtDouble(1), 3.0);
    values.RemoveAll();
    EXPECT_EQ(values.GetCount(), 0);
}

TEST(ResbufContainer, ArraysTakeTheRealsOrThePointsInOrder)
{
    KyResbuf values;
    values.AddDouble(1.0);
    values.AddPoint(KcGePoint3d(1, 2, 3), 10);
    values.AddLong(4);
    values.AddDouble(2.0, 50);
    values.AddPoint(KcGePoint3d(4, 5, 6));
    KcArray<double> reals;
    reals.append(-1.0);
    // The earlier -1.0 is replaced. Reals are collected in order under any code (1040 and 50), and
    // the point and the long are skipped.
    values.getDoubleArray(reals);
    ASSERT_EQ(reals.length(), 2);
    EXPECT_EQ(reals[0], 1.0);
    EXPECT_EQ(reals[1], 2.0);
    KcArray<KcGePoint3d> points;
    points.append(KcGePoint3d());
    // Points under code 10 and under the default code are both collected, replacing the
    // placeholder.
    values.getPoint3dArray(points);
    ASSERT_EQ(points.length(), 2);
    EXPECT_EQ(points[1], KcGePoint3d(4, 5, 6));
}

TEST(ResbufJson, TheTextIsACompactArrayOfTypeCodeAndValue)
{
    KyResbuf values;
    std::string json = "old";
    // An empty container writes "[]" and overwrites the earlier text.
    EXPECT_TRUE(values.getJson(json));
    EXPECT_EQ(json, "[]");
    values.AddAppName("APP");
    values.AddDouble(0.25, 40);
    values.AddPoint(KcGePoint3d(1, 2, 3), 10);
    EXPECT_TRUE(values.getJson(json));
    // Each entry is written as its kind, its code and its value; whole reals keep a ".0".
    EXPECT_EQ(json, R"([{"type":1001,"dxf":1001,"val":"APP"},{"type":1040,"dxf":40,"val":0.25},)"
                    R"({"type":1010,"dxf":10,"val":{"x":1.0,"y":2.0,"z":3.0}}])");

    // The same digits under a decimal-comma locale.
    DecimalCommaLocale comma;
    std::string underComma;
    values.getJson(underComma);
    // The locale does not change the decimal point or the digits.
    EXPECT_EQ(underComma, json);
}

TEST(ResbufJson, TextThatIsNoArrayLeavesTheContainerEmpty)
{
    KyResbuf values;
    // The unclosed nesting must be refused, while the balanced nesting of the same depth is
    // accepted with no entries.
    const std::string deep(100000, '[');
    const std::string balanced = deep + std::string(100000, ']');
    const struct
    {
        const char* what;
        const char* text;
        bool result;
    } cases[] = {
        {"an object", R"({"type":1040,"dxf":40,"val":1.0})", false},
        {"broken", R"([{"type":1040)", false},
        {"null", nullptr, false},
        {"100,000 unclosed brackets", deep.c_str(), false},
        {"100,000 nested arrays", balanced.c_str(), true},
        {"an empty array", "[]", true},
        {"elements that are not objects", R"([1,"a",null,[{"type":1040,"dxf":40,"val":1.0}]])", true},
    };
    for (const auto& c : cases) {
        // A fresh entry before each case shows that every setJson, accepted or refused, empties
        // the container first.
        values.AddDouble(1.0);
        EXPECT_EQ(values.setJson(c.text), c.result) << c.what;
        EXPECT_EQ(values.GetCount(), 0) << c.what;
    }
}

TEST(ResbufJson, ValuesComeBackThroughTheText)
{
    bool deleted = false;
    KyResbuf values;
    // 0.1+0.2, the smallest subnormal, the largest double and -0.0 check that every bit and the
    // sign survive the text.
    values.AddDouble(0.1 + 0.2, 40);
    values.AddDouble(1e-300);
    for (const double tricky : {5e-324, std::numeric_limits<double>::max(), 1.0 / 3.0, -0.0})
        values.AddDouble(tricky);
    values.AddPoint(KcGePoint3d(-1.5, 1e17, 3.0 / 7.0), 10);
    values.AddString("Löwe \"quoted\"\n", 1);
    values.AddString("LINE,ARC", 5020);
    values.AddAppName("APP");
    values.AddLong(-70000);
    values.AddLong(-2, 70);
    KcRxObject* object = new Attached(deleted);
    values.AddObject(object);
    values.AddString("=", -4);

    std::string json;
    values.getJson(json);
    KyResbuf back;
    ASSERT_TRUE(back.setJson(json.c_str()));
    // The -3 node and the attached object stay behind; a filter operator
    // comes back as a text of the default code.
    ASSERT_EQ(back.GetCount(), 13);
    EXPECT_EQ(back.ItemDataDxf(0), 40);
    EXPECT_EQ(back.AtDouble(0), 0.1 + 0.2);
    EXPECT_EQ(back.AtDouble(1), 1e-300);
    EXPECT_EQ(back.AtDouble(2), 5e-324);
    EXPECT_EQ(back.AtDouble(3), std::numeric_limits<double>::max());
    EXPECT_EQ(back.AtDouble(4), 1.0 / 3.0);
    EXPECT_TRUE(std::signbit(back.AtDouble(5)));
    // Removing index 2 four times drops reals 2..5, which moves the point to index 2.
    for (int i = 0; i < 4; ++i)
        back.Remove(2);
    EXPECT_EQ(back.AtPoint(2), KcGePoint3d(-1.5, 1e17, 3.0 / 7.0));
    EXPECT_EQ(back.AtPoint(2).z, 3.0 / 7.0);
    EXPECT_EQ(back.ItemDataDxf(3), 1);
    EXPECT_EQ(back.AtString(3), "Löwe \"quoted\"\n");
    EXPECT_EQ(back.ItemDataDxf(4), 5020);
    EXPECT_EQ(back.AtString(4), "LINE,ARC");
    EXPECT_EQ(back.ItemDataDxf(5), 1001);
    EXPECT_EQ(back.AtString(5), "APP");
    EXPECT_EQ(back.AtLong(6), -70000);
    EXPECT_EQ(back.ItemDataDxf(7), 70);
    EXPECT_EQ(back.AtLong(7), -2);
    EXPECT_EQ(back.ItemDataDxf(8), -4);
    EXPECT_EQ(back.AtString(8), "=");
}

using ResbufJsonIds = DrawingTest;

TEST_F(ResbufJsonIds, OnlyLiveIdsComeBackWithAllTheirBits)
{
    const KcDbObjectId line = appendTo(modelSpaceId, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));
    // The id's value must need more than 32 bits, so any narrowing on the way through the text
    // would show.
    ASSERT_GT(uint64_t(line.asOldId()), uint64_t(0xFFFFFFFFu)) << "a heap address above 4 GiB shows the cut";
    KyResbuf values;
    values.AddObjectId(line.asOldId(), -8003);
    // Adding 8 gives no live id, so the entry reads back as 0.
    values.AddObjectId(line.asOldId() + 8);
    std::string json;
    values.getJson(json);
    EXPECT_NE(json.find(std::to_string(line.asOldId())), std::string::npos) << json;

    KyResbuf back;
    ASSERT_TRUE(back.setJson(json.c_str()));
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.ItemDataDxf(0), -8003);
    EXPECT_EQ(back.AtObjectId(0), line.asOldId());
    EXPECT_EQ(back.AtObjectId(1), 0) << "no live id";

    // In this hand-made text, the live id keeps its -8001 code. The number 12345 is not a live id,
    // and the text "1" is no number, so both give 0 while their entries remain.
    const std::string made = R"([{"type":-8000,"dxf":-8001,"val":)" + std::to_string(line.asOldId()) +
                             R"(},{"type":-8000,"dxf":0,"val":12345},{"type":-8000,"dxf":0,"val":"1"}])";
    ASSERT_TRUE(back.setJson(made.c_str()));
    EXPECT_EQ(back.ItemDataDxf(0), -8001);
    EXPECT_EQ(back.AtObjectId(0), line.asOldId());
    EXPECT_EQ(back.AtObjectId(1), 0);
    EXPECT_EQ(back.AtObjectId(2), 0);
}

TEST(ResbufJson, AnAttachedObjectIsWrittenAsItsIndexAndNeverRead)
{
    bool deleted = false;
    KyResbuf values;
    values.AddDouble(1.0);
    KcRxObject* object = new Attached(deleted);
    // The address is recorded so the test can check that it never appears in the text.
    const uintptr_t address = reinterpret_cast<uintptr_t>(object);
    values.AddObject(object);
    std::string json;
    values.getJson(json);
    // The object's value is written as its index, 1, not its address.
    EXPECT_EQ(json, R"([{"type":1040,"dxf":1040,"val":1.0},{"type":-8500,"dxf":-8500,"val":1}])");
    EXPECT_EQ(json.find(std::to_string(address)), std::string::npos);

    CapturedDebugOutput output;
    KyResbuf back;
    ASSERT_TRUE(back.setJson(json.c_str()));
    EXPECT_EQ(back.GetCount(), 1);
    ASSERT_FALSE(output.lines().empty());
    // Reading a -8500 entry drops it and logs the message instead.
    EXPECT_EQ(output.lines().back(), "ky:not support kEntity type data");
}

TEST(ResbufJson, NumbersThatAreNotFiniteAreWrittenNullAndReadAsZero)
{
    KyResbuf values;
    values.AddDouble(std::numeric_limits<double>::quiet_NaN());
    values.AddPoint(KcGePoint3d(std::numeric_limits<double>::infinity(), 1.0, 2.0));
    std::string json;
    values.getJson(json);
    // NaN and infinity are written as null, and null reads back as 0.
    EXPECT_EQ(json, R"([{"type":1040,"dxf":1040,"val":null},{"type":1010,"dxf":1010,"val":{"x":null,"y":1.0,"z":2.0}}])");
    KyResbuf back;
    ASSERT_TRUE(back.setJson(json.c_str()));
    EXPECT_EQ(back.AtDouble(0), 0.0);
    EXPECT_EQ(back.AtPoint(1), KcGePoint3d(0, 1, 2));
}

TEST(ResbufJson, NumbersOfHostTextAreReadExactlyOrTheTextIsRefused)
{
    // Each text holds one real, one long and one id entry with the number
    // given; a number nearer 0 than any double reads as a signed 0, one
    // beyond the largest double refuses the whole text.
    const double kRefused = 12345.0;
    const struct
    {
        const char* number;
        double real;
        int32_t longValue;
    } cases[] = {
        {"0.1e-322", 1e-323, 0},
        {"0.000000000000000000000000000000000000001e-280", 1e-319, 0},
        {"0.000000000000000000000000000000000000001e-300", 0.0, 0},
        {"-1e-400", -0.0, 0},
        {"0.00000000001e-2147483639", 0.0, 0},
        {"1e-99999999999999999999", 0.0, 0},
        {"18446744073709551616", 18446744073709551616.0, 0},
        {"-9223372036854775809", -9223372036854775809.0, 0},
        {"4294967297", 4294967297.0, 1},
        {"-0", 0.0, 0},
        {"1.7976931348623157e308", 1.7976931348623157e308, 0},
        {"1.8e308", kRefused, 0},
        {"1e400", kRefused, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string text = std::string(R"([{"type":1040,"dxf":40,"val":)") + c.number +
                                 R"(},{"type":1071,"dxf":90,"val":)" + c.number +
                                 R"(},{"type":-8000,"dxf":-8000,"val":)" + c.number + "}]";
        KyResbuf values;
        const bool parsed = values.setJson(text.c_str());
        // A refused text adds no entries at all.
        if (c.real == kRefused) {
            EXPECT_FALSE(parsed);
            EXPECT_EQ(values.GetCount(), 0);
            continue;
        }
        ASSERT_TRUE(parsed);
        ASSERT_EQ(values.GetCount(), 3);
        EXPECT_EQ(values.AtDouble(0), c.real);
        EXPECT_EQ(std::signbit(values.AtDouble(0)), std::signbit(c.real));
        EXPECT_EQ(values.AtLong(1), c.longValue);
        EXPECT_EQ(values.AtObjectId(2), 0);
    }
}

TEST(ResbufJson, AValueLessEntryGivesNoAttachedObjectNode)
{
    // A code beyond 16 bits would be cut to -8500 in the node.
    const char* text = R"([{"type":-3,"dxf":-8500},{"type":-3,"dxf":57036},{"type":-3,"dxf":66536},{"type":-3}])";
    KyResbuf values;
    ASSERT_TRUE(values.setJson(text));
    ASSERT_EQ(values.GetCount(), 4);
    for (int32_t i = 0; i < values.GetCount(); ++i) {
        EXPECT_EQ(values.ItemDataDxf(i), KyRb::kXdataStart) << i;
        EXPECT_EQ(values.AtObject(i), nullptr);
    }
}

TEST(ResbufJson, HostTextCannotGiveAValueACodeOfAnotherKind)
{
    // Kept as written, a real under a text code would be freed as a text.
    const char* text = R"([{"type":1040,"dxf":1000,"val":0.5},{"type":1000,"dxf":40,"val":"x"},)"
                       R"({"type":1071,"dxf":1000,"val":5},{"type":1010,"dxf":1005,"val":{"x":1}},)"
                       R"({"type":1071,"dxf":70,"val":4294967297},{"type":-3,"dxf":1000},)"
                       R"({"type":5020,"dxf":40,"val":"LINE"},{"type":77}])";
    KyResbuf values;
    ASSERT_TRUE(values.setJson(text));
    // Eight entries give seven because the value-less type 77 entry is dropped.
    ASSERT_EQ(values.GetCount(), 7);
    EXPECT_EQ(values.ItemDataDxf(0), 1040);
    EXPECT_EQ(values.AtDouble(0), 0.5);
    EXPECT_EQ(values.ItemDataDxf(1), 1000);
    EXPECT_EQ(values.AtString(1), "x");
    EXPECT_EQ(values.ItemDataDxf(2), 1071);
    EXPECT_EQ(values.AtLong(2), 5);
    EXPECT_EQ(values.ItemDataDxf(3), 1010);
    // The missing y and z members read as 0.
    EXPECT_EQ(values.AtPoint(3), KcGePoint3d(1, 0, 0));
    EXPECT_EQ(values.ItemDataDxf(4), 70);
    EXPECT_EQ(values.AtLong(4), 1) << "the low bits of a 64-bit value";
    EXPECT_EQ(values.ItemDataDxf(5), 1000);
    EXPECT_EQ(values.AtString(5), "") << "a value-less node holds no text";
    EXPECT_EQ(values.ItemDataDxf(6), 5020);
    EXPECT_EQ(values.AtString(6), "LINE");
    // Building and then releasing a copy frees each node according to its code.
    resbuf* copy = values.GetResbuf();
    Ky::kcutRelRb(copy);
}
} // namespace
