/*
 * Tests command-line helpers against the active document: kcedGetInput reads and consumes a
 * keyword the document holds, and kcedInitGet stores prompt settings and drops any pending
 * keyword. Selection-set calls reject set names they did not make, and kcutPolar offsets a point
 * in the XY plane. Input calls return kError when there is no active document or no buffer room.
 */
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

// A keyword set on the document is returned once; the next read gives an empty string.
TEST_F(KeywordInput, ATypedKeywordIsReadOnceAndSettingUpThePromptForgetsIt)
{
    char buffer[Ky::kGetInputBufferSize];
    doc->SetKcedInput("Close");
    EXPECT_EQ(Ky::kcedGetInput(buffer), KyRb::kNorm);
    EXPECT_STREQ(buffer, "Close");
    EXPECT_EQ(Ky::kcedGetInput(buffer), KyRb::kNorm);
    EXPECT_STREQ(buffer, "");

    doc->SetKcedInput("Undo");
    // kcedInitGet records flags, keywords, cursor type and touch type and clears the keyword
    // waiting to be read; a null keyword list is stored as empty.
    EXPECT_EQ(Ky::kcedInitGet(0x8, "Close Undo", 2, 6), KyRb::kNorm);
    EXPECT_EQ(doc->GetKcedInitFlags(), 0x8);
    EXPECT_EQ(doc->GetKcedKeywords(), "Close Undo");
    EXPECT_EQ(doc->GetKcedCursorType(), 2);
    EXPECT_EQ(doc->GetKcedTouchType(), 6);
    EXPECT_EQ(Ky::kcedGetInput(buffer), KyRb::kNorm);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(Ky::kcedInitGet(0, nullptr, 4, 7), KyRb::kNorm);
    EXPECT_EQ(doc->GetKcedKeywords(), "");

    // With no active document both calls return kError.
    Ky::SetActiveDoc(nullptr);
    EXPECT_EQ(Ky::kcedGetInput(buffer), KyRb::kError);
    EXPECT_EQ(Ky::kcedInitGet(0, "A", 4, 7), KyRb::kError);
}

// Copying stops one short of the buffer size to leave room for the terminator: the one-argument
// form copies 511 characters, a buffer of 8 copies 7, and a buffer of 1 gets only the terminator.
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
        // Index copied + 1 is the first byte after the terminator and must keep its '#' fill.
        EXPECT_EQ(buffer[c.copied + 1], '#') << "nothing is written past the terminator";
    }
    // No room at all: the keyword stays for a later read.
    char none = '#';
    doc->SetKcedInput("Keep");
    // A zero size or a null buffer returns kError without consuming the keyword, so the next read
    // still returns "Keep".
    EXPECT_EQ(Ky::kcedGetInput(&none, 0), KyRb::kError);
    EXPECT_EQ(none, '#');
    EXPECT_EQ(Ky::kcedGetInput(nullptr, 8), KyRb::kError);
    char buffer[8];
    EXPECT_EQ(Ky::kcedGetInput(buffer, sizeof buffer), KyRb::kNorm);
    EXPECT_STREQ(buffer, "Keep");
}

TEST(SelectionSets, GetEmptiesTheNameBeforeSelecting)
{
    // "W" without its points is an error; the name was cleared first.
    ads_name set = {7, 9};
    // "W" without its points fails, yet the output name was already zeroed.
    EXPECT_EQ(Ky::kcedSSGet("W", nullptr, nullptr, nullptr, set), KyRb::kError);
    EXPECT_EQ(set[0], 0);
    EXPECT_EQ(set[1], 0);
}

TEST(SelectionSets, AMadeUpSetNameIsRejectedByEveryOperation)
{
    const ads_name entity = {1, 2};
    const ads_name set = {3, 4};
    ads_name result = {0, 0};
    int32_t length = 0;
    // Each call rejects a name it did not make and leaves its outputs untouched.
    EXPECT_EQ(Ky::kcedSSAdd(entity, set, result), Ky::kSelectionReject);
    EXPECT_EQ(Ky::kcedSSDel(entity, set), Ky::kSelectionReject);
    EXPECT_EQ(Ky::kcedSSFree(set), Ky::kSelectionReject);
    EXPECT_EQ(Ky::kcedSSLength(set, &length), Ky::kSelectionReject);
    EXPECT_EQ(Ky::kcedSSName(set, 0, result), Ky::kSelectionReject);
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(length, 0);
}

// kcutPolar adds distance times (cos angle, sin angle) to X and Y and copies Z; from (1, 2, 3) at
// pi / 2 with distance 2 it gives (1, 4, 3).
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
    // The output may be the same array as the input.
    Ky::kcutPolar(point, 0.0, 1.0, point);
    EXPECT_EQ(point[0], 2.0);
    EXPECT_EQ(point[1], 2.0);
}
} // namespace
