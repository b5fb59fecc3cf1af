#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KcDbLine.h"
#include "KrxDbgUtils.h"
#include "KyCommandLineFunctions.h"
#include "KyDocumentFixture.h"
#include "KyResbufList.h"
#include "KySelectionSetImp.h"

namespace
{

using KeywordInput = DocumentTest;

TEST_F(KeywordInput, ATypedKeywordIsReadOnceAndSettingUpThePromptForgetsIt)
{
    char buffer[Ky::kGetInputBufferSize];
    doc->SetKcedInput("Close");
    EXPECT_EQ(Ky::kcedGetInput(buffer), KyRb::kNorm);
    EXPECT_STREQ(buffer, "Close");
    EXPECT_EQ(Ky::kcedGetInput(buffer), KyRb::kNorm);
    EXPECT_STREQ(buffer, "");

    doc->SetKcedInput("Undo");
    EXPECT_EQ(Ky::kcedInitGet(0x8, "Close Undo", 2, 6), KyRb::kNorm);
    EXPECT_EQ(doc->GetKcedInitFlags(), 0x8);
    EXPECT_EQ(doc->GetKcedKeywords(), "Close Undo");
    EXPECT_EQ(doc->GetKcedCursorType(), 2);
    EXPECT_EQ(doc->GetKcedTouchType(), 6);
    EXPECT_EQ(Ky::kcedGetInput(buffer), KyRb::kNorm);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(Ky::kcedInitGet(0, nullptr, 4, 7), KyRb::kNorm);
    EXPECT_EQ(doc->GetKcedKeywords(), "");

    Ky::SetActiveDoc(nullptr);
    EXPECT_EQ(Ky::kcedGetInput(buffer), KyRb::kError);
    EXPECT_EQ(Ky::kcedInitGet(0, "A", 4, 7), KyRb::kError);
}

TEST_F(KeywordInput, ALongKeywordIsCutToTheBuffer)
{
    const std::string keyword(600, 'k');
    const struct
    {
        const char* what;
        size_t size; // 0: the one-argument form
        size_t copied;
    } cases[] = {
        {"the one-argument form", 0, 511},
        {"a buffer of 8", 8, 7},
        {"a buffer of 1", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> buffer(700, '#');
        doc->SetKcedInput(keyword.c_str());
        const int result = c.size ? Ky::kcedGetInput(buffer.data(), c.size) : Ky::kcedGetInput(buffer.data());
        EXPECT_EQ(result, KyRb::kNorm);
        EXPECT_EQ(std::string(buffer.data()), keyword.substr(0, c.copied));
        EXPECT_EQ(buffer[c.copied + 1], '#') << "nothing is written past the terminator";
    }
    // No room at all: the keyword stays for a later read.
    char none = '#';
    doc->SetKcedInput("Keep");
    EXPECT_EQ(Ky::kcedGetInput(&none, 0), KyRb::kError);
    EXPECT_EQ(none, '#');
    EXPECT_EQ(Ky::kcedGetInput(nullptr, 8), KyRb::kError);
    char buffer[8];
    EXPECT_EQ(Ky::kcedGetInput(buffer, sizeof buffer), KyRb::kNorm);
    EXPECT_STREQ(buffer, "Keep");
}

// What the installed selection engine received.
struct SelectionSeen
{
    int32_t setOnEntry[2] = {-1, -1};
    const char* mode = nullptr;
    const void* point1 = nullptr;
    const resbuf* filter = nullptr;
    const char* options = reinterpret_cast<const char*>(1);
    KcGePoint3d* corner1 = reinterpret_cast<KcGePoint3d*>(1);
    KcGePoint3d* corner2 = reinterpret_cast<KcGePoint3d*>(1);
    double pickDistance = 0.0;
    bool highlight = true;
    bool wholeGroups = true;
};

TEST(SelectionSets, GetEmptiesTheNameAndAsksForTheDefaultPickSize)
{
    ads_name set = {7, 9};
    EXPECT_EQ(Ky::kcedSSGet("W", nullptr, nullptr, nullptr, set), KyRb::kError);

    SelectionSeen seen;
    const double corner[3] = {1, 2, 0};
    Ky::SSGetFunction previous = Ky::SetSSGetFunction(
        [&seen](const char* mode, const void* point1, const void*, const resbuf* filter, int32_t* name,
                const char* options, KcGePoint3d* corner1, KcGePoint3d* corner2, double pickDistance, bool highlight,
                bool wholeGroups) {
            seen = {{name[0], name[1]}, mode, point1, filter, options, corner1, corner2, pickDistance, highlight,
                    wholeGroups};
            name[0] = 42;
            return KyRb::kNorm;
        });
    set[0] = 7;
    set[1] = 9;
    EXPECT_EQ(Ky::kcedSSGet("W", corner, nullptr, nullptr, set), KyRb::kNorm);
    Ky::SetSSGetFunction(previous);
    EXPECT_EQ(seen.setOnEntry[0], 0);
    EXPECT_EQ(seen.setOnEntry[1], 0);
    EXPECT_STREQ(seen.mode, "W");
    EXPECT_EQ(seen.point1, corner);
    EXPECT_EQ(seen.options, nullptr);
    EXPECT_EQ(seen.corner1, nullptr);
    EXPECT_EQ(seen.corner2, nullptr);
    EXPECT_EQ(seen.pickDistance, -1.0);
    EXPECT_FALSE(seen.highlight);
    EXPECT_FALSE(seen.wholeGroups);
    EXPECT_EQ(set[0], 42);
}

TEST(SelectionSets, TheOtherOperationsPassTheirArgumentsAndAnswers)
{
    const ads_name entity = {1, 2};
    const ads_name set = {3, 4};
    ads_name result = {0, 0};
    int32_t length = 0;
    // Without a selection engine every operation is an error.
    EXPECT_EQ(Ky::kcedSSAdd(entity, set, result), KyRb::kError);
    EXPECT_EQ(Ky::kcedSSDel(entity, set), KyRb::kError);
    EXPECT_EQ(Ky::kcedSSFree(set), KyRb::kError);
    EXPECT_EQ(Ky::kcedSSLength(set, &length), KyRb::kError);
    EXPECT_EQ(Ky::kcedSSName(set, 0, result), KyRb::kError);

    std::vector<std::string> seen;
    const auto note = [&seen](const char* what, const int32_t* name) {
        seen.push_back(std::string(what) + std::to_string(name[0]) + std::to_string(name[1]));
    };
    auto add = Ky::SetSSAddFunction([&](const int32_t* e, const int32_t* s, int32_t* r) {
        note("add", e);
        note("to", s);
        r[0] = 5;
        return 1;
    });
    auto del = Ky::SetSSDelFunction([&](const int32_t* e, const int32_t*) {
        note("del", e);
        return 2;
    });
    auto free = Ky::SetSSFreeFunction([&](const int32_t* s) {
        note("free", s);
        return 3;
    });
    auto count = Ky::SetSSLengthFunction([&](const int32_t* s, int32_t* n) {
        note("length", s);
        *n = 6;
        return 4;
    });
    auto nameAt = Ky::SetSSNameFunction([&](const int32_t* s, int32_t index, int32_t* e) {
        note("name", s);
        e[1] = index;
        return 5;
    });
    EXPECT_EQ(Ky::kcedSSAdd(entity, set, result), 1);
    EXPECT_EQ(result[0], 5);
    EXPECT_EQ(Ky::kcedSSDel(entity, set), 2);
    EXPECT_EQ(Ky::kcedSSFree(set), 3);
    EXPECT_EQ(Ky::kcedSSLength(set, &length), 4);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(Ky::kcedSSName(set, 8, result), 5);
    EXPECT_EQ(result[1], 8);
    EXPECT_EQ(seen, (std::vector<std::string>{"add12", "to34", "del12", "free34", "length34", "name34"}));
    Ky::SetSSAddFunction(add);
    Ky::SetSSDelFunction(del);
    Ky::SetSSFreeFunction(free);
    Ky::SetSSLengthFunction(count);
    Ky::SetSSNameFunction(nameAt);
}

TEST(Polar, APointMovesAlongTheTurnedXAxisKeepingItsZ)
{
    const double pi = 3.14159265358979323846;
    const struct
    {
        double angle;
        double distance;
        double x, y;
    } cases[] = {
        {0.0, 1.0, 2.0, 2.0},
        {pi / 2, 2.0, 1.0, 4.0},
        {pi, 0.5, 0.5, 2.0},
    };
    for (const auto& c : cases) {
        const double from[3] = {1, 2, 3};
        double to[3] = {0, 0, 0};
        Ky::kcutPolar(from, c.angle, c.distance, to);
        EXPECT_NEAR(to[0], c.x, 1e-12);
        EXPECT_NEAR(to[1], c.y, 1e-12);
        EXPECT_EQ(to[2], 3.0);
    }
    // In place.
    double point[3] = {1, 2, 3};
    Ky::kcutPolar(point, 0.0, 1.0, point);
    EXPECT_EQ(point[0], 2.0);
    EXPECT_EQ(point[1], 2.0);
}
} // namespace
