/*
 * Exercises the Ky result-buffer helpers against hand-built nodes: group codes mapped to value
 * classes, node allocation, deep copies of lists and of single nodes, copies and sets between
 * nodes, release of owned values, the end of a list, and text output. Two local builders make a
 * string node and a byte-chunk node whose buffers belong to the node. Every test releases what it
 * allocates with kcutRelRb. Several checks compare pointers or release the source first, so a copy
 * that reused its source's buffer would fail them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KyStringA.h"
#include "KyTestSupport.h"

namespace
{
// Makes a node of `code` whose string kcutNewString allocates from `text`; the node owns it, and
// kcutRelRb releases both.
resbuf* textNode(int code, const char* text)
{
    resbuf* rb = Ky::kcutNewRb(code);
    Ky::kcutNewString(text, rb->value.string);
    return rb;
}

// Makes a code-310 node owning a malloc'd copy of exactly `length` bytes with no terminator added,
// so the bytes may include zero or 0xFF. clen records the count that the copy, print and release
// helpers below use.
resbuf* chunkNode(const char* bytes, uint32_t length)
{
    resbuf* rb = Ky::kcutNewRb(310);
    rb->value.chunk.buf = static_cast<char*>(std::malloc(length));
    std::memcpy(rb->value.chunk.buf, bytes, length);
    rb->value.chunk.clen = length;
    return rb;
}

TEST(DXFToType, GroupCodesMapToTheirValueClasses)
{
    // Each row is a group code and the class DXFToType must give it. Some codes map to themselves
    // (310, 319, 1004, -2, -3, -8003, -8500). Range edges are checked from both sides: 10 and 17
    // give 5009 but 18 gives 5000, and 1070 gives 5003 but 1071 gives 5010.
    const struct
    {
        int code;
        int cls;
    } rows[] = {{0, 5005},     {9, 5005},      {62, 5003},   {10, 5009},   {17, 5009},   {18, 5000},
                {40, 5001},    {90, 5010},     {100, 5005},  {105, 5005},  {103, 5000},  {330, 5006},
                {310, 310},    {319, 319},     {1004, 1004}, {1040, 5001}, {1070, 5003}, {1071, 5010},
                {999, 5005},   {1000, 5005},   {1010, 5009}, {1014, 5000}, {3000, 5000}, {4999, 5000},
                {5000, 5000},  {5100, 5100},   {-1, 5006},   {-2, -2},     {-9001, 5005}, {-3, -3},
                {-8003, -8003}, {-8500, -8500}, {390, 5006},  {370, 5003},  {410, 5005},  {290, 5003}};
    // The code is streamed into the failure message, so a wrong row names itself.
    for (const auto& row : rows)
        EXPECT_EQ(Ky::DXFToType(row.code), row.cls) << row.code;
}

TEST(KcutNewRb, GivesAZeroFilledNodeWithTheCode)
{
    // A fresh node carries the code and a null link; the first and last of the three point
    // coordinates are read to show the value starts zeroed.
    resbuf* rb = Ky::kcutNewRb(1071);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->type, 1071);
    EXPECT_EQ(rb->next, nullptr);
    EXPECT_EQ(rb->value.point[0], 0.0);
    EXPECT_EQ(rb->value.point[2], 0.0);
    Ky::kcutRelRb(rb);
}

TEST(DuplicateResBuf, CopiesDeeplyAndLeavesOutValuelessClasses)
{
    // The list is text 1000, then a 5000 node, then real 1040 set to 1.5. The copy must have two
    // nodes, 1000 then 1040, because the 5000 node is dropped rather than copied.
    resbuf* list = textNode(1000, "a");
    list->next = Ky::kcutNewRb(5000);
    list->next->next = Ky::kcutNewRb(1040);
    list->next->next->value.real = 1.5;

    resbuf* copy = Ky::DuplicateResBuf(list);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->next, nullptr);
    EXPECT_EQ(copy->next->next, nullptr);
    EXPECT_EQ(copy->type, 1000);
    EXPECT_STREQ(copy->value.string, "a");
    // A different pointer with the same text shows the string was duplicated, not shared.
    EXPECT_NE(copy->value.string, list->value.string);
    EXPECT_EQ(copy->next->type, 1040);
    EXPECT_EQ(copy->next->value.real, 1.5);
    // Reading the copy again after the original is released confirms that the copy's string
    // outlives it.
    Ky::kcutRelRb(list);
    EXPECT_STREQ(copy->value.string, "a");
    Ky::kcutRelRb(copy);

    // A list holding only a 5004 node copies to null, so a list whose every node is left out gives
    // no list at all, the same as a null input.
    resbuf* angle = Ky::kcutNewRb(5004);
    EXPECT_EQ(Ky::DuplicateResBuf(angle), nullptr);
    Ky::kcutRelRb(angle);
    EXPECT_EQ(Ky::DuplicateResBuf(nullptr), nullptr);
}

TEST(DuplicateResBufNode, CopiesBytesNamesAndTheWholeLongValue)
{
    // The chunk copy must get its own buffer holding the same three bytes and length.
    resbuf* chunk = chunkNode("\x01\x02\x03", 3);
    resbuf* chunkCopy = Ky::DuplicateResBufNode(chunk);
    ASSERT_NE(chunkCopy, nullptr);
    EXPECT_EQ(chunkCopy->value.chunk.clen, 3u);
    EXPECT_NE(chunkCopy->value.chunk.buf, chunk->value.chunk.buf);
    EXPECT_EQ(std::memcmp(chunkCopy->value.chunk.buf, "\x01\x02\x03", 3), 0);

    // The colour word is read back through longValue, and the alpha fields written beside it must
    // come across too, so the node copy reaches past the 32-bit word.
    resbuf* colour = Ky::kcutNewRb(1071);
    colour->value.color.word = 0x03112233;
    colour->value.color.alpha = 128;
    colour->value.color.alphaMarker = 1;
    resbuf* colourCopy = Ky::DuplicateResBufNode(colour);
    ASSERT_NE(colourCopy, nullptr);
    EXPECT_EQ(colourCopy->value.longValue, 0x03112233);
    EXPECT_EQ(colourCopy->value.color.alpha, 128);
    EXPECT_EQ(colourCopy->value.color.alphaMarker, 1);

    // A -1 node copies both elements of its name; the second one is checked.
    resbuf* name = Ky::kcutNewRb(-1);
    name->value.name[0] = 5;
    name->value.name[1] = 6;
    resbuf* nameCopy = Ky::DuplicateResBufNode(name);
    EXPECT_EQ(nameCopy->value.name[1], 6);

    // A -8500 node gives no copy; the node itself is still released with the others below.
    resbuf* object = Ky::kcutNewRb(-8500);
    EXPECT_EQ(Ky::DuplicateResBufNode(object), nullptr);

    for (resbuf* rb : {chunk, chunkCopy, colour, colourCopy, name, nameCopy, object})
        Ky::kcutRelRb(rb);
}

TEST(CopyResBufNode, RefusesOtherClassesAndKeepsTheDestinationCode)
{
    // A text node cannot be copied into a real node: DXFToType puts 1000 in class 5005 and 1040 in
    // 5001, and CopyResBufNode refuses differing classes.
    resbuf* text = textNode(1000, "b");
    resbuf* real = Ky::kcutNewRb(1040);
    EXPECT_FALSE(Ky::CopyResBufNode(text, real));

    resbuf* other = textNode(1, "a");
    // Between two text nodes the value is copied as a new string, and the destination keeps its
    // own code 1.
    EXPECT_TRUE(Ky::CopyResBufNode(text, other));
    EXPECT_EQ(other->type, 1);
    EXPECT_STREQ(other->value.string, "b");
    EXPECT_NE(other->value.string, text->value.string);

    resbuf* start = Ky::kcutNewRb(-3);
    resbuf* start2 = Ky::kcutNewRb(-3);
    EXPECT_TRUE(Ky::CopyResBufNode(start, start2));
    // Codes 5000 and 3000 both fall in class 5000 in the table above, yet the copy fails, so that
    // class is refused even between its own members. A null source also gives false.
    resbuf* none = Ky::kcutNewRb(5000);
    resbuf* none2 = Ky::kcutNewRb(3000);
    EXPECT_FALSE(Ky::CopyResBufNode(none, none2));
    EXPECT_FALSE(Ky::CopyResBufNode(nullptr, none2));

    for (resbuf* rb : {text, real, other, start, start2, none, none2})
        Ky::kcutRelRb(rb);
}

TEST(SetResBufNode, ReplacesTheValueAndTakesTheSourceClassAsCode)
{
    // Unlike CopyResBufNode, SetResBufNode accepts a destination of another class. The chunk's
    // value is replaced by the source string, and the destination's code becomes the source's
    // class 5005, not the source's code 1.
    resbuf* source = textNode(1, "new");
    resbuf* destination = chunkNode("ab", 2);
    EXPECT_TRUE(Ky::SetResBufNode(source, destination));
    EXPECT_EQ(destination->type, 5005);
    EXPECT_STREQ(destination->value.string, "new");
    Ky::kcutRelRb(source);
    Ky::kcutRelRb(destination);
}

TEST(DeleteRbMem, ReleasesOwnedValuesAndKeepsTheNode)
{
    // DeleteRbMem frees the value a node owns, nulls its pointer, zeroes a chunk's length and
    // returns 5100 for text, chunk and null alike; the node itself stays for kcutRelRb.
    resbuf* text = textNode(1000, "t");
    EXPECT_EQ(Ky::DeleteRbMem(text), 5100);
    EXPECT_EQ(text->value.string, nullptr);
    resbuf* chunk = chunkNode("z", 1);
    EXPECT_EQ(Ky::DeleteRbMem(chunk), 5100);
    EXPECT_EQ(chunk->value.chunk.buf, nullptr);
    EXPECT_EQ(chunk->value.chunk.clen, 0u);
    EXPECT_EQ(Ky::DeleteRbMem(nullptr), 5100);
    Ky::kcutRelRb(text);
    Ky::kcutRelRb(chunk);
}

TEST(GetLastResBuf, FindsTheEnd)
{
    // Three 70 nodes with values 1, 2 and 3; reading 3 from the result shows the walk reached the
    // end, and a null list gives null.
    resbuf* list = Ky::kcutBuildList(70, 1, 70, 2, 70, 3, 0);
    EXPECT_EQ(Ky::GetLastResBuf(list)->value.shortValue, 3);
    EXPECT_EQ(Ky::GetLastResBuf(nullptr), nullptr);
    Ky::kcutRelRb(list);
}

TEST(PrintResbufChain, WritesOneLinePerNode)
{
    const double point[3] = {1.5, 2, 3};
    // One node of each value kind: text, real, point, two integer codes and the -3 extended-data
    // start, followed by a two-byte chunk appended at the end.
    resbuf* list = Ky::kcutBuildList(1000, "abc", 40, 0.25, 10, point, 70, -4, 90, 70000, -3, 0);
    list = [&] {
        resbuf* last = Ky::GetLastResBuf(list);
        last->next = chunkNode("\x0a\xff", 2);
        return list;
    }();
    // Debug output written while this object lives is collected as lines for the comparison below.
    CapturedDebugOutput output;
    Ky::PrintResbufChain(list);
    // A null chain adds no lines, since the expected list has exactly one line for each node of
    // the first chain.
    Ky::PrintResbufChain(nullptr);
    // Every line begins with a newline. Doubles print in shortest form (0.25, 1.5, 2), the point
    // in parentheses, -3 as a fixed label and the chunk as upper-case hex.
    const std::vector<std::string> expected = {"\n(1000 . \"abc\")",    "\n(40 . 0.25)",
                                               "\n(10 . (1.5, 2, 3))",   "\n(70 . -4)",
                                               "\n(90 . 70000)",         "\n(-3 . Start of Xdata)",
                                               "\n(310 . Binary Chunk: \"0AFF\")"};
    EXPECT_EQ(output.lines(), expected);
    Ky::kcutRelRb(list);
}
TEST(BytesToHexStr, TwoUpperCaseDigitsPerByte)
{
    // The output starts stale to show it is overwritten, not appended to, and the returned text
    // has the same content.
    KyStringA out = "stale";
    EXPECT_STREQ(Ky::BytesToHexStr("\x0a\xff", 2, out), "0AFF");
    EXPECT_EQ(out, "0AFF");
    // The length limits how many bytes are read: 1 gives only "0A", and 0 or -1 give an empty
    // string.
    EXPECT_STREQ(Ky::BytesToHexStr("\x0a\xff", 1, out), "0A");
    EXPECT_STREQ(Ky::BytesToHexStr("\x0a", 0, out), "");
    EXPECT_STREQ(Ky::BytesToHexStr("\x0a", -1, out), "");
    out = "stale";
    // A null byte pointer also empties the output, even with a positive length.
    EXPECT_STREQ(Ky::BytesToHexStr(nullptr, 4, out), "");
    EXPECT_TRUE(out.empty());
}

TEST(DxfToStr, ReferencesNullTextsAndUnknownClasses)
{
    // Pointer codes print their kind and the first name element in hex: 330 soft pointer, 340 and
    // 399 hard pointer, 360 hard ownership, -1 entity name. Here 5020 and -8003 print *Unknown*.
    const struct
    {
        int code;
        const char* value;
    } rows[] = {{330, "<Soft Pointer: 12345678>"}, {340, "<Hard Pointer: 12345678>"},
                {399, "<Hard Pointer: 12345678>"}, {360, "<Hard Ownership: 12345678>"},
                {-1, "<Entity Name: 12345678>"},   {5020, "*Unknown*"},
                {-8003, "*Unknown*"}};
    KyStringA code;
    KyStringA value;
    for (const auto& row : rows) {
        resbuf* rb = Ky::kcutNewRb(row.code);
        // Only pointer rows get a name value; the others keep the zeroed node.
        if (row.value[0] == '<')
            rb->value.name[0] = 0x12345678;
        Ky::DxfToStr(rb, code, value);
        EXPECT_EQ(value, row.value) << row.code;
        // The code output is always the group code in decimal.
        EXPECT_EQ(code, std::to_string(row.code));
        Ky::kcutRelRb(rb);
    }
    resbuf* small = Ky::kcutNewRb(340);
    // A small value is right-aligned in eight places with lower-case hex digits, so 0x2a becomes
    // six blanks followed by "2a".
    small->value.name[0] = 0x2a;
    Ky::DxfToStr(small, code, value);
    EXPECT_EQ(value, "<Hard Pointer:       2a>");
    Ky::kcutRelRb(small);

    // A code-1 node whose string was never set prints (NULL).
    resbuf* text = Ky::kcutNewRb(1);
    Ky::DxfToStr(text, code, value);
    EXPECT_EQ(value, "(NULL)");
    Ky::kcutRelRb(text);
}
} // namespace
