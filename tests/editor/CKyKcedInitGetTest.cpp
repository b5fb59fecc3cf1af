/*
 * Tests the snapshot a prompt takes of a document's input options. These are the flags, the cursor
 * and touch types, the keywords, the keyword and highlight callbacks with their data, and the
 * keyword typed at the prompt. A snapshot is taken from the active document or from a given one,
 * and taking it clears the document's typed keyword. When the snapshot ends, the document's
 * options go back to kOptionsAfterAPrompt, but the typed keyword stays readable through
 * kcedGetInput. giveOptions writes a set of options to a document, and the two expectOptions
 * overloads compare a document or a snapshot with an expected set, field by field.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CKyKcedInitGet.h"
#include "KyCommandLineFunctions.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyEditorHarness.h"
#include "resbuf.h"

namespace
{
using PromptInputOptions = KyEditorTest;

// Has the keyword callback signature the document stores; the tests compare only its address.
resbuf* answerNoKeyword(const char*)
{
    return nullptr;
}

// Has the highlight callback signature; like answerNoKeyword, only its address is compared.
bool leaveHighlightAlone(KcDbEntity*, bool, void*)
{
    return true;
}

// The input options of a document or a snapshot.
struct KyInputOptions
{
    // Init flags as passed to KcedInitGet; FlagsDecodeToTheJigsOptions shows what the snapshot
    // decodes from them.
    int flags;
    int cursorType;
    int touchType;
    // Keyword list separated by spaces, as in "Close Undo".
    const char* keywords;
    KyDocArx::SSGetKwordFunction kwordFunction;
    KyDocArx::SSGetHighlightFunction highlightFunction;
    // Set together with highlightFunction through one setter, but read back through its own
    // getter.
    void* highlightData;
};

// Flags 512 are 0x200, which by the decode table turns XOR drag off. Cursor type 4 and touch type
// 7 are also what a snapshot reports when there is no document.
const KyInputOptions kNewDocumentOptions = {512, 4, 7, "", nullptr, nullptr, nullptr};
// The cursor type differs from a new document's.
const KyInputOptions kOptionsAfterAPrompt = {512, 0, 7, "", nullptr, nullptr, nullptr};

void giveOptions(KyDocArx& doc, const KyInputOptions& options)
{
    // KcedInitGet takes the keywords before the cursor and touch types, an order unlike the
    // struct's.
    doc.KcedInitGet(options.flags, options.keywords, options.cursorType, options.touchType);
    doc.SetSSGetKwordFunction(options.kwordFunction);
    doc.SetSSGetHighlightFunction(options.highlightFunction, options.highlightData);
}

// Every field is compared, so a test fails on whichever one a reset or copy lost.
void expectOptions(const KyDocArx& doc, const KyInputOptions& expected)
{
    EXPECT_EQ(doc.GetKcedInitFlags(), expected.flags);
    EXPECT_EQ(doc.GetKcedCursorType(), expected.cursorType);
    EXPECT_EQ(doc.GetKcedTouchType(), expected.touchType);
    EXPECT_EQ(doc.GetKcedKeywords(), expected.keywords);
    EXPECT_EQ(doc.GetSSGetKwordFunction(), expected.kwordFunction);
    EXPECT_EQ(doc.GetSSGetHighlightFunction(), expected.highlightFunction);
    EXPECT_EQ(doc.GetSSGetHighlightData(), expected.highlightData);
}

void expectOptions(const CKyKcedInitGet& snapshot, const KyInputOptions& expected)
{
    EXPECT_EQ(snapshot.GetInitFlag(), expected.flags);
    EXPECT_EQ(snapshot.getCursorType(), expected.cursorType);
    EXPECT_EQ(snapshot.getToucheType(), expected.touchType);
    EXPECT_EQ(snapshot.GetInitKeyWordList(), expected.keywords);
    EXPECT_EQ(snapshot.GetSSGetKwordFuncPtr(), expected.kwordFunction);
    EXPECT_EQ(snapshot.GetSSGetHighlightFunPtr(), expected.highlightFunction);
    EXPECT_EQ(snapshot.GetSSGetHighlightData(), expected.highlightData);
}

TEST_F(PromptInputOptions, FlagsDecodeToTheJigsOptions)
{
    // Each row gives flags and what the snapshot decodes from them. Controls start at 0x4: 0x1
    // clears it, 0x2 adds 0x20 and 0x4 adds 0x40, so 0x1|0x2|0x4 gives 0x60, and 0x8 and 0x20
    // change nothing. Dynamic input types 2, 3 and 4 come from 0x400, 0x800 and 0x1000, and the
    // lowest set bit wins: 0x400|0x800 gives 2 and 0x800|0x1000 gives 3.
    const struct
    {
        int flags;
        int controls;
        bool xorDrag;
        int dynInput;
        bool doubleClickExit;
        bool offsetInput;
        bool longPressCatch;
    } rows[] = {
        {0, 0x4, true, 0, false, false, false},
        {0x1, 0, true, 0, false, false, false},
        {0x2, 0x24, true, 0, false, false, false},
        {0x4, 0x44, true, 0, false, false, false},
        {0x1 | 0x2 | 0x4, 0x60, true, 0, false, false, false},
        {0x8 | 0x20, 0x4, true, 0, false, false, false},
        {0x200, 0x4, false, 0, false, false, false},
        {0x400, 0x4, true, 2, false, false, false},
        {0x800, 0x4, true, 3, false, false, false},
        {0x1000, 0x4, true, 4, false, false, false},
        {0x400 | 0x800, 0x4, true, 2, false, false, false},
        {0x800 | 0x1000, 0x4, true, 3, false, false, false},
        {0x4000, 0x4, true, 0, true, false, false},
        {0x8000, 0x4, true, 0, false, true, false},
        {0x10000, 0x4, true, 0, false, false, true},
        {0x1 | 0x200 | 0x1000 | 0x4000 | 0x8000 | 0x10000, 0, false, 4, true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << row.flags);
        // Cursor 4 and touch 7 are fixed so only the flags vary between rows.
        doc().KcedInitGet(row.flags, nullptr, 4, 7);
        // A new snapshot per row reads the flags just set, and it ends with the iteration.
        const CKyKcedInitGet options(&doc());
        EXPECT_EQ(options.GetInitFlag(), row.flags);
        EXPECT_EQ(options.GetKcEdJigUserInputControls(), row.controls);
        EXPECT_EQ(options.IsXorDrag(), row.xorDrag);
        EXPECT_EQ(options.GetDynInputType(), row.dynInput);
        EXPECT_EQ(options.isDoubleClickeExit(), row.doubleClickExit);
        EXPECT_EQ(options.isOffsetInputPostion(), row.offsetInput);
        EXPECT_EQ(options.isLongPressedCatch(), row.longPressCatch);
    }
}

TEST_F(PromptInputOptions, TheSnapshotTakesTheActiveDocumentsOptionsAndClearsItsTypedKeyword)
{
    int data = 0;
    const KyInputOptions given = {0x8, 2, 6, "Close Undo", &answerNoKeyword, &leaveHighlightAlone, &data};
    giveOptions(doc(), given);
    // The typed keyword is set after giveOptions so the snapshot has one to clear.
    doc().SetKcedInput("Close");

    // Default construction takes the active document, which here is doc().
    const CKyKcedInitGet options;
    expectOptions(options, given);
    EXPECT_EQ(options.GetInputString(), "");
    EXPECT_EQ(doc().GetKcedInput(), "");
}

TEST_F(PromptInputOptions, TheEndResetsTheDocumentButKeepsTheTypedKeyword)
{
    int data = 0;
    giveOptions(doc(), {0x4000, 2, 6, "Yes No", &answerNoKeyword, &leaveHighlightAlone, &data});
    {
        CKyKcedInitGet options(&doc());
        // The string goes to the document, where it outlives the snapshot.
        options.SetInputString("Yes");
        EXPECT_EQ(options.GetInputString(), "Yes");
    }
    // The snapshot's end set cursor type 0 and dropped the keywords, callbacks and data that were
    // given.
    expectOptions(doc(), kOptionsAfterAPrompt);
    char typed[Ky::kGetInputBufferSize];
    // kcedGetInput answers kNorm and copies the kept keyword into a buffer of kGetInputBufferSize
    // characters.
    EXPECT_EQ(Ky::kcedGetInput(typed), KyRb::kNorm);
    EXPECT_STREQ(typed, "Yes");
}

TEST_F(PromptInputOptions, WithoutADocumentTheSnapshotHasTheDefaultsAndTouchesNothing)
{
    int data = 0;
    const KyInputOptions given = {0x4000, 2, 6, "Yes No", &answerNoKeyword, &leaveHighlightAlone, &data};
    giveOptions(doc(), given);
    doc().SetKcedInput("Yes");
    // With no active document, a default snapshot has no document to read or reset.
    Ky::SetActiveDoc(nullptr);
    {
        CKyKcedInitGet options;
        expectOptions(options, kNewDocumentOptions);
        EXPECT_EQ(options.GetInputString(), "");
        // This string reaches no document: doc() still holds Yes afterwards.
        options.SetInputString("No");
    }
    // The document's options came through the snapshot's end unchanged.
    expectOptions(doc(), given);
    EXPECT_EQ(doc().GetKcedInput(), "Yes");
}

TEST_F(PromptInputOptions, CopiesHoldEveryFieldAndEachResetsTheDocumentWhenItEnds)
{
    int data = 0;
    const KyInputOptions given = {0x400, 3, 5, "Yes No", &answerNoKeyword, &leaveHighlightAlone, &data};
    giveOptions(doc(), given);
    // Made from doc() while it is the active document.
    auto original = std::make_unique<CKyKcedInitGet>(&doc());
    Ky::SetActiveDoc(nullptr);
    // Made with no active document, so it starts from the defaults until the assignment below
    // overwrites them.
    auto assigned = std::make_unique<CKyKcedInitGet>();
    Ky::SetActiveDoc(&doc());
    *assigned = *original;
    auto copy = std::make_unique<CKyKcedInitGet>(*original);

    expectOptions(*copy, given);
    expectOptions(*assigned, given);
    copy->SetInputString("No");
    // A string set through one copy is read through another, because both refer to the document
    // rather than keeping the string.
    EXPECT_EQ(assigned->GetInputString(), "No") << "every copy reads the same document";

    // Each of the three ends resets the document, so the options are given again before each one.
    // Ending them in the order original, copy, assigned shows that no end depends on another still
    // living.
    for (std::unique_ptr<CKyKcedInitGet>* ending : {&original, &copy, &assigned}) {
        giveOptions(doc(), given);
        ending->reset();
        expectOptions(doc(), kOptionsAfterAPrompt);
    }
}
} // namespace
