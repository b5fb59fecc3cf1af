/*
 * Checks the buffered file streams against real files made by KywebFiles: reads in pieces, seeks
 * from each origin, buffer growth, the length limit, and how failures surface at close. The read
 * tests fetch pieces through readAll and check contents, tell(), capacity() and the status past
 * the end. The write tests push pieces through write or put and compare the file after close. A
 * refused write sets tooLarge(), which stays set until the stream is opened again. The snappy
 * tests wrap a file write stream in KyFileSnappyWriteStream and expect the file to hold the head
 * followed by exactly what snappy::Compress makes of the same plain bytes.
 */
#include <gtest/gtest.h>

#include <snappy-sinksource.h>
#include <snappy.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <string>
#include <vector>

#include "KyKywebTestSupport.h"
#include "fileformat/KyFileReadStream.h"
#include "fileformat/KyFileWriteStream.h"

namespace
{
// Reads size bytes in pieces of at most chunk and expects each piece to succeed, so a short file
// fails at the piece that runs out. For example, size 10,241 in pieces of 1,000 is ten reads of
// 1,000 and one of 241.
std::string readAll(KyFileReadStream& stream, size_t size, uint32_t chunk)
{
    std::string out(size, '\0');
    for (size_t done = 0; done < size; done += chunk) {
        // Caps the last piece at what is left, so the loop never asks for bytes beyond size.
        const uint32_t piece = uint32_t(std::min<size_t>(chunk, size - done));
        EXPECT_EQ(stream.read(&out[done], piece), Kcad::eOk) << "at " << done;
    }
    return out;
}
} // namespace

// A read of zero bytes succeeds even on an empty file; only a read that asks for at least one byte
// reports exhaustion.
TEST(KyFileReadStream, AnEmptyFileAnswersTheFirstNonEmptyReadWith360)
{
    KywebFiles files;
    files.put("empty", "");
    KyFileReadStream stream;
    ASSERT_TRUE(stream.open(files.path("empty").c_str()));
    char byte;
    EXPECT_EQ(stream.read(&byte, 0), Kcad::eOk);
    EXPECT_EQ(stream.read(&byte, 1), Kcad::eMemoryFilerExhausted);
    // Opening a path that does not exist fails instead of giving an empty stream.
    EXPECT_FALSE(KyFileReadStream().open(files.path("missing").c_str()));
}

// Sizes sit at, one past, and well beyond the 10,240 bytes that a later test shows the buffer
// holds, so each read crosses a refill in a different place.
TEST(KyFileReadStream, ReadsExactlyToTheEndAndNoFurther)
{
    KywebFiles files;
    struct Case
    {
        size_t size;
        uint32_t chunk;
    } cases[] = {
        {5, 5}, {10240, 10240}, {10240, 7}, {10241, 10241}, {10241, 1000}, {30000, 30000}, {30000, 4096},
    };
    for (const Case& c : cases) {
        const std::string bytes = patternedBytes(c.size);
        // The same name is rewritten for each case, and each case opens a new stream on it.
        files.put("f", bytes);
        KyFileReadStream stream;
        ASSERT_TRUE(stream.open(files.path("f").c_str()));
        EXPECT_EQ(readAll(stream, c.size, c.chunk), bytes) << c.size << " in pieces of " << c.chunk;
        // After exactly size bytes, the position is the file's length.
        EXPECT_EQ(stream.tell(), c.size);
        char byte;
        // One byte past the end is refused even when the last piece ended exactly at a buffer
        // boundary.
        EXPECT_EQ(stream.read(&byte, 1), Kcad::eMemoryFilerExhausted) << c.size << " in pieces of " << c.chunk;
    }
}

TEST(KyFileReadStream, ALargeReadGrowsTheBufferForWhatIsMissingAfterTheBufferedBytes)
{
    KywebFiles files;
    const std::string bytes = patternedBytes(40000);
    files.put("f", bytes);
    KyFileReadStream stream;
    ASSERT_TRUE(stream.open(files.path("f").c_str()));
    std::string first(25000, '\0');
    ASSERT_EQ(stream.read(&first[0], 25000), Kcad::eOk);
    // 10,240 bytes come from the buffer; 14,760 need a buffer of 20,480.
    EXPECT_EQ(stream.capacity(), 20480u);
    EXPECT_EQ(first, bytes.substr(0, 25000));
    // The remaining 15,000 bytes come out of the grown buffer in one piece, with nothing skipped
    // or repeated at the 25,000 mark.
    EXPECT_EQ(readAll(stream, 15000, 15000), bytes.substr(25000));
}

// A request larger than the whole file fails, and capacity() keeps its initial value, so the
// request is refused before any buffer growth.
TEST(KyFileReadStream, AReadLargerThanTheFileFailsWithoutGrowingTheBuffer)
{
    KywebFiles files;
    const std::string bytes = patternedBytes(20000);
    files.put("f", bytes);
    KyFileReadStream stream;
    ASSERT_TRUE(stream.open(files.path("f").c_str()));
    std::string out(1000000, '\0');
    EXPECT_EQ(stream.read(&out[0], 1000000), Kcad::eMemoryFilerExhausted);
    EXPECT_EQ(stream.capacity(), KyFileReadStream::kInitialCapacity);
}

// A seek of zero from the current position must not throw the buffer away: the bytes read next
// come from the buffer filled before the file changed.
TEST(KyFileReadStream, SeekingByNothingKeepsTheBufferedBytes)
{
    KywebFiles files;
    const std::string bytes = patternedBytes(5000);
    files.put("f", bytes);
    KyFileReadStream stream;
    ASSERT_TRUE(stream.open(files.path("f").c_str()));
    std::string first(100, '\0');
    ASSERT_EQ(stream.read(&first[0], 100), Kcad::eOk);
    // The file changes behind the stream: only a refilled buffer would see it.
    {
        // Opened for both reading and writing so that the existing file is overwritten in place,
        // not truncated.
        std::fstream file(files.path("f"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(100);
        file << std::string(100, 'x');
    }
    // Origin 1 is the current position; moving by nothing succeeds and leaves tell() at 100.
    EXPECT_TRUE(stream.seek(0, 1));
    EXPECT_EQ(stream.tell(), 100u);
    EXPECT_EQ(readAll(stream, 100, 100), bytes.substr(100, 100));
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end. Each case starts
// where the previous one's 10-byte read left off.
TEST(KyFileReadStream, SeeksFromTheStartTheCurrentPositionAndTheEnd)
{
    KywebFiles files;
    const std::string bytes = patternedBytes(30000);
    files.put("f", bytes);
    KyFileReadStream stream;
    ASSERT_TRUE(stream.open(files.path("f").c_str()));
    struct Case
    {
        int32_t offset;
        int origin;
        uint32_t position;
    } cases[] = {
        {20000, 0, 20000}, {-50, 1, 19960}, {10, 1, 19980}, {-30, 2, 29970}, {0, 0, 0}, {12000, 1, 12010},
    };
    // Every case reads 10 bytes after seeking.
    for (const Case& c : cases) {
        // Tracing the cases: 20,000 from the start, then a read, leaves 20,010; -50 gives 19,960;
        // after a read, +10 gives 19,980; -30 from the end gives 29,970; 0 from the start gives 0;
        // after a read, 12,000 from there gives 12,010.
        ASSERT_TRUE(stream.seek(c.offset, c.origin)) << c.offset << " from " << c.origin;
        EXPECT_EQ(stream.tell(), c.position);
        EXPECT_EQ(readAll(stream, 10, 10), bytes.substr(c.position, 10)) << c.offset << " from " << c.origin;
    }
    // An origin outside 0 to 2 is refused.
    EXPECT_FALSE(stream.seek(0, 3));
    char byte;
    // A read stream refuses writes with eInvalidInput.
    EXPECT_EQ(stream.write(&byte, 1), Kcad::eInvalidInput);
}

// Each case starts from position 20,000 of a 30,000-byte file: -20,001 from there would be -1,
// 10,001 from there would be 30,001, and the INT32_MIN and INT32_MAX cases reach far past either
// end from every origin.
TEST(KyFileReadStream, ASeekBeforeTheStartOrBeyondTheEndIsRefusedAndChangesNothing)
{
    KywebFiles files;
    const std::string bytes = patternedBytes(30000);
    files.put("f", bytes);
    struct Case
    {
        int32_t offset;
        int origin;
    } cases[] = {
        {-1, 0}, {-20001, 1}, {INT32_MIN, 1}, {-30001, 2}, {INT32_MIN, 2},
        {30001, 0}, {INT32_MAX, 0}, {10001, 1}, {INT32_MAX, 1}, {1, 2}, {INT32_MAX, 2},
    };
    for (const Case& c : cases) {
        // A new stream for each case, so a refused seek cannot hide behind the state a previous
        // case left.
        KyFileReadStream stream;
        ASSERT_TRUE(stream.open(files.path("f").c_str()));
        ASSERT_TRUE(stream.seek(20000, 0));
        EXPECT_FALSE(stream.seek(c.offset, c.origin)) << c.offset << " from " << c.origin;
        // A refused seek keeps both the position and the bytes read after it.
        EXPECT_EQ(stream.tell(), 20000u) << c.offset << " from " << c.origin;
        EXPECT_EQ(readAll(stream, 10, 10), bytes.substr(20000, 10)) << c.offset << " from " << c.origin;
    }
    // The very start is still in reach from each origin.
    KyFileReadStream stream;
    ASSERT_TRUE(stream.open(files.path("f").c_str()));
    // From 20,000, -20,000 from the current position and -30,000 from the end both land on 0.
    for (const Case& c : {Case{-20000, 1}, Case{-30000, 2}}) {
        ASSERT_TRUE(stream.seek(20000, 0));
        EXPECT_TRUE(stream.seek(c.offset, c.origin)) << c.offset << " from " << c.origin;
        EXPECT_EQ(stream.tell(), 0u);
        EXPECT_EQ(readAll(stream, 10, 10), bytes.substr(0, 10)) << c.offset << " from " << c.origin;
    }
    // So is the end itself, where reading stops.
    for (const Case& c : {Case{30000, 0}, Case{10000, 1}, Case{0, 2}}) {
        ASSERT_TRUE(stream.seek(20000, 0));
        EXPECT_TRUE(stream.seek(c.offset, c.origin)) << c.offset << " from " << c.origin;
        EXPECT_EQ(stream.tell(), 30000u);
        char byte;
        EXPECT_EQ(stream.read(&byte, 1), Kcad::eMemoryFilerExhausted);
    }
}

// Positions of the format are 32-bit and seeks from the start signed: a
// longer file is no body a reader can walk.
TEST(KyFileReadStream, AFileLongerThanAKywebPositionReachesIsNotOpened)
{
    KywebFiles files;
    files.put("long", "");
    std::error_code error;
    // A sparse file one byte over kMaxLength, made without writing its bytes; the test is skipped
    // where the file system cannot make it.
    std::filesystem::resize_file(files.path("long"), uint64_t(KyStream::kMaxLength) + 1, error);
    if (error)
        GTEST_SKIP() << "no sparse file of 2 GiB here: " << error.message();
    EXPECT_FALSE(KyFileReadStream().open(files.path("long").c_str()));
    // Shrunk to exactly kMaxLength, the same file opens and reports that length.
    std::filesystem::resize_file(files.path("long"), KyStream::kMaxLength, error);
    ASSERT_FALSE(error);
    KyFileReadStream stream;
    ASSERT_TRUE(stream.open(files.path("long").c_str()));
    EXPECT_EQ(stream.length(), KyStream::kMaxLength);
}

// 240 plus 10,000 bytes fill 10,240, and the file must hold them all before close is called.
TEST(KyFileWriteStream, AFullBufferIsInTheFileAtOnce)
{
    KywebFiles files;
    const std::string bytes = patternedBytes(10240);
    KyFileWriteStream stream(false, false);
    ASSERT_TRUE(stream.open(files.path("f").c_str()));
    ASSERT_EQ(stream.write(bytes.data(), 240), Kcad::eOk);
    ASSERT_EQ(stream.write(bytes.data() + 240, 10000), Kcad::eOk);
    EXPECT_EQ(stream.tell(), 10240u);
    EXPECT_EQ(fileContents(files.path("f")), bytes) << "before close";
    EXPECT_TRUE(stream.close());
}

// The pieces add up to 60,000 and include an empty write, one larger than the buffer, and small
// pieces around a large one.
TEST(KyFileWriteStream, KeepsEveryByteInOrderAcrossLargeWrites)
{
    KywebFiles files;
    const std::string bytes = patternedBytes(60000);
    KyFileWriteStream stream(false, false);
    ASSERT_TRUE(stream.open(files.path("f").c_str()));
    const size_t pieces[] = {100, 25000, 0, 10240, 3, 24657};
    size_t done = 0;
    for (size_t piece : pieces) {
        ASSERT_EQ(stream.write(bytes.data() + done, uint32_t(piece)), Kcad::eOk);
        done += piece;
    }
    ASSERT_EQ(done, bytes.size());
    // 100 buffered leave room for 10,140 of the 25,000; the 14,860 kept need 20,480.
    EXPECT_EQ(stream.capacity(), 20480u);
    EXPECT_EQ(stream.tell(), 60000u);
    EXPECT_TRUE(stream.close());
    EXPECT_EQ(fileContents(files.path("f")), bytes);
    char byte;
    // Once closed, the write stream refuses reads with eInvalidInput and refuses seeks.
    EXPECT_EQ(stream.read(&byte, 1), Kcad::eInvalidInput);
    EXPECT_FALSE(stream.seek(0, 0));
}

// The counting stream takes the same pieces, which add up to 45,000, with no file, and its tell()
// must equal the size of the file the real stream wrote.
TEST(KyFileWriteStream, ACountingStreamMatchesTheFileOfTheSameWrites)
{
    KywebFiles files;
    const std::string bytes = patternedBytes(45000);
    KyFileWriteStream file(false, false);
    ASSERT_TRUE(file.open(files.path("f").c_str()));
    KyFileWriteStreamMemorySize counter;
    const size_t pieces[] = {3, 10240, 1, 30000, 0, 17, 4739};
    size_t done = 0;
    for (size_t piece : pieces) {
        file.write(bytes.data() + done, uint32_t(piece));
        counter.write(bytes.data() + done, uint32_t(piece));
        done += piece;
    }
    ASSERT_TRUE(file.close());
    EXPECT_EQ(counter.tell(), fileContents(files.path("f")).size());
    // The counter reports itself open without any open call.
    EXPECT_TRUE(counter.isOpen());
}

// Writes to a device that refuses them report eOk, and the failure shows only at close: for 10
// bytes that stay buffered and for 50,000 that overflow the buffer.
TEST(KyFileWriteStream, ADeviceThatRefusesWritesFailsTheClose)
{
    for (uint32_t size : {10u, 50000u}) {
        const std::string bytes = patternedBytes(size);
        KyFileWriteStream stream(false, false);
        ASSERT_TRUE(stream.open("/dev/full"));
        EXPECT_EQ(stream.write(bytes.data(), size), Kcad::eOk) << "writes report nothing";
        EXPECT_FALSE(stream.close()) << size;
    }
    KyFileWriteStream unopened(false, false);
    // Closing a stream that was never opened succeeds, and opening a path in a missing folder
    // fails.
    EXPECT_TRUE(unopened.close()) << "nothing was written";
    EXPECT_FALSE(unopened.open("/no/such/folder/f"));
}

// A body a reader could not walk is never finished: the write that would
// pass the limit takes nothing, nor does any after it, and the close fails.
TEST(KyFileWriteStream, AWritePastTheLengthLimitIsRefusedWith3287AndFailsTheClose)
{
    static_assert(KyStream::kMaxLength == 0x7FFFFFFFu, "seeks from the start take int32 offsets");
    KywebFiles files;
    const std::string bytes = patternedBytes(20000);
    KyFileWriteStream stream(false, false, 15000);
    ASSERT_TRUE(stream.open(files.path("f").c_str()));
    ASSERT_EQ(stream.write(bytes.data(), 10000), Kcad::eOk);
    EXPECT_FALSE(stream.tooLarge());
    EXPECT_EQ(stream.write(bytes.data() + 10000, 5001), Kcad::eKyWebBodyTooLarge);
    EXPECT_TRUE(stream.tooLarge());
    EXPECT_EQ(stream.write(bytes.data() + 10000, 1), Kcad::eKyWebBodyTooLarge) << "nothing after it either";
    EXPECT_EQ(stream.tell(), 10000u);
    EXPECT_FALSE(stream.close());
    // Only the 10,000 bytes taken before the refusal reach the file, even though the close fails.
    EXPECT_EQ(fileContents(files.path("f")), bytes.substr(0, 10000));

    // Up to the limit itself every byte is taken.
    ASSERT_TRUE(stream.open(files.path("f").c_str()));
    EXPECT_FALSE(stream.tooLarge()) << "a new file starts afresh";
    EXPECT_EQ(stream.write(bytes.data(), 15000), Kcad::eOk);
    EXPECT_TRUE(stream.close());
    EXPECT_EQ(fileContents(files.path("f")), bytes.substr(0, 15000));
}

// A write before reserve takes nothing. With room for 100, the second write of 50 would make 110,
// so it is dropped whole while still reporting eOk. Then 40 more fit exactly.
TEST(KyFileWriteStreamMemory, KeepsWhatFitsAndDropsAWriteThatDoesNot)
{
    const std::string bytes = patternedBytes(110);
    KyFileWriteStreamMemory memory;
    memory.write(bytes.data(), 10);
    EXPECT_EQ(memory.tell(), 0u) << "nothing before reserve";
    ASSERT_TRUE(memory.reserve(100));
    EXPECT_EQ(memory.write(bytes.data(), 60), Kcad::eOk);
    EXPECT_EQ(memory.write(bytes.data() + 60, 50), Kcad::eOk);
    EXPECT_EQ(memory.tell(), 60u);
    EXPECT_EQ(std::string(memory.data(), 60), bytes.substr(0, 60));
    EXPECT_EQ(memory.write(bytes.data() + 60, 40), Kcad::eOk);
    EXPECT_EQ(std::string(memory.data(), 100), bytes.substr(0, 100)) << "an exact fit is kept";
}

TEST(KyFileWriteStream, PutFieldsCountAndStopAtTheLengthLimitAsWritesDo)
{
    KywebFiles files;
    const std::string bytes = patternedBytes(3000);
    // The fourth constructor argument sets the block size; both sizes must enforce the limit the
    // same way.
    for (const uint32_t block : {KyFileWriteStream::kInitialCapacity, KyFileWriteStream::kDrawingBlockSize}) {
        KyFileWriteStream stream(false, false, 2000, block);
        ASSERT_TRUE(stream.open(files.path("f").c_str()));
        size_t done = 0;
        // Puts of 7 bytes stop at 1,995, after 285 of them, the last multiple of 7 below the limit
        // of 2,000.
        for (; done + 7 <= 1995; done += 7)
            ASSERT_EQ(stream.put(bytes.data() + done, 7), Kcad::eOk) << done;
        EXPECT_EQ(stream.tell(), done);
        // 1,995 bytes taken: the next 7 would pass the limit of 2,000.
        EXPECT_EQ(stream.put(bytes.data() + done, 7), Kcad::eKyWebBodyTooLarge);
        // The single byte would fit at 1,996, but it is refused because tooLarge() is already set.
        EXPECT_EQ(stream.put(bytes.data() + done, 1), Kcad::eKyWebBodyTooLarge) << "nothing after the refused write";
        EXPECT_TRUE(stream.tooLarge());
        EXPECT_EQ(stream.length(), done);
        EXPECT_FALSE(stream.close());
        EXPECT_EQ(fileContents(files.path("f")), bytes.substr(0, done)) << block;
    }
}

// A stream opened on memory must behave like one opened on the same bytes in a file: the same seek
// results, statuses, bytes, positions and capacities after every step. The steps include a refused
// seek before the start and a read of 100,000 bytes that cannot be met.
TEST(KyFileReadStream, BytesInMemoryReadAsTheSameBytesInAFile)
{
    KywebFiles files;
    const std::string bytes = patternedBytes(30000);
    files.put("f", bytes);
    struct Step
    {
        char kind; // r read, s seek
        int32_t amount;
        int origin;
    } steps[] = {
        {'r', 100, 0},   {'r', 4, 0},     {'r', 15000, 0}, {'s', -50, 1},    {'r', 10, 0},     {'s', 29990, 0},
        {'r', 20, 0},    {'r', 1, 0},     {'s', -30, 2},   {'r', 30, 0},     {'s', 5, 0},      {'r', 25000, 0},
        {'s', 0, 1},     {'r', 3, 0},     {'s', -1, 0},    {'s', 10, 1},     {'r', 100000, 0}, {'r', 2, 0},
    };
    KyFileReadStream file;
    ASSERT_TRUE(file.open(files.path("f").c_str()));
    KyFileReadStream memory;
    ASSERT_TRUE(memory.openMemory(bytes.data(), uint32_t(bytes.size())));
    EXPECT_TRUE(memory.isOpen());
    EXPECT_EQ(memory.length(), file.length());
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const Step& s = steps[i];
        if (s.kind == 's') {
            // The two seek results are compared rather than asserted true, so a seek the file
            // stream refuses must be refused in memory too.
            EXPECT_EQ(memory.seek(s.amount, s.origin), file.seek(s.amount, s.origin)) << "step " << i;
        } else {
            std::string fromFile(size_t(s.amount), '\0');
            std::string fromMemory(size_t(s.amount), '\0');
            // Small reads take the inline path, the others the stream's own.
            const Kcad::ErrorStatus fileStatus =
                s.amount < 8 ? file.get(&fromFile[0], uint32_t(s.amount)) : file.read(&fromFile[0], uint32_t(s.amount));
            const Kcad::ErrorStatus memoryStatus = s.amount < 8 ? memory.get(&fromMemory[0], uint32_t(s.amount))
                                                                : memory.read(&fromMemory[0], uint32_t(s.amount));
            EXPECT_EQ(memoryStatus, fileStatus) << "step " << i;
            // Bytes are compared only after a successful read, because a failed read leaves its
            // output unspecified.
            if (fileStatus == Kcad::eOk) {
                EXPECT_EQ(fromMemory, fromFile) << "step " << i;
            }
        }
        EXPECT_EQ(memory.tell(), file.tell()) << "step " << i;
        // Memory and file streams must also grow their buffers alike.
        EXPECT_EQ(memory.capacity(), file.capacity()) << "step " << i;
    }
    // A memory stream has no file behind it, and openMemory refuses a null pointer with no length.
    EXPECT_EQ(memory.file(), nullptr);
    EXPECT_FALSE(KyFileReadStream().openMemory(nullptr, 0));
}

TEST(KyFileSnappyWriteStream, TheFileHoldsTheRawSnappyFormOfTheBody)
{
    KywebFiles files;
    const std::string head = "head bytes";
    // Lengths whose number takes one to four bytes, around a block's end and
    // around the length from which the blocks go to the file at once.
    for (const size_t size : {size_t(1), size_t(127), size_t(16384), size_t(65537), size_t(2097151),
                              size_t(2097152), size_t(2200000)}) {
        // Some of it repeats, so that snappy finds matches across pieces.
        const std::string plain = patternedBytes(size / 2) + patternedBytes(size - size / 2);
        // The file stream is given the full length limit and the drawing block size. The head is
        // written straight to it, and the snappy stream then appends the body after it.
        KyFileWriteStream file(false, false, KyStream::kMaxLength, KyFileWriteStream::kDrawingBlockSize);
        ASSERT_TRUE(file.open(files.path("z").c_str()));
        file.write(head.data(), uint32_t(head.size()));
        // Passing true as the second argument makes twoDimensional() report true.
        KyFileSnappyWriteStream body(false, true, file);
        EXPECT_TRUE(body.twoDimensional());
        size_t done = 0;
        // Piece sizes follow 1, 4, 13, 40, 121 and so on, wrapped below 70,002, so the boundaries
        // fall at irregular places. Pieces under 16 bytes go through put, the rest through write.
        for (size_t piece = 1; done < plain.size(); piece = piece * 3 % 70001 + 1) {
            const uint32_t n = uint32_t(std::min(piece, plain.size() - done));
            const char* data = plain.data() + done;
            ASSERT_EQ(n < 16 ? body.put(data, n) : body.write(data, n), Kcad::eOk);
            done += n;
        }
        EXPECT_EQ(body.tell(), plain.size());
        // finish ends the body; tell() before it already counts every plain byte.
        ASSERT_TRUE(body.finish()) << size;
        std::string compressed;
        snappy::Compress(plain.data(), plain.size(), &compressed);
        EXPECT_EQ(fileContents(files.path("z")), head + compressed) << size;
    }
}

namespace
{
// The same block of plain bytes over and over, as snappy's own input.
class RepeatedBlockSource : public snappy::Source
{
public:
    // Feeds snappy size bytes made of the same block repeated, so a body of over 256 MiB can be
    // compressed without holding it in one string. The block is held by reference and must outlive
    // the source.
    RepeatedBlockSource(const std::string& block, size_t size) : m_block(block), m_left(size) {}
    size_t Available() const override { return m_left; }
    const char* Peek(size_t* length) override
    {
        *length = std::min(m_block.size() - m_at, m_left);
        return m_block.data() + m_at;
    }
    void Skip(size_t length) override
    {
        // Wraps back to the block's start, so the next Peek continues the repetition.
        m_at = (m_at + length) % m_block.size();
        m_left -= length;
    }

private:
    const std::string& m_block;
    size_t m_left;
    size_t m_at = 0;
};

class StringSink : public snappy::Sink
{
public:
    // Collects everything snappy emits into one string.
    void Append(const char* bytes, size_t length) override { text.append(bytes, length); }
    std::string text;
};
} // namespace

TEST(KyFileSnappyWriteStream, ABodyWhoseLengthTakesFiveBytesMovesItsBlocksOn)
{
    KywebFiles files;
    std::string block;
    // The block is built from 97-byte patterns cut to kBlockSize, so the blocks written here line
    // up with the stream's own blocks.
    while (block.size() < KyFileSnappyWriteStream::kBlockSize)
        block += patternedBytes(97);
    block.resize(KyFileSnappyWriteStream::kBlockSize);
    const size_t size = (size_t(1) << 28) + 12345;
    KyFileWriteStream file(false, false, KyStream::kMaxLength, KyFileWriteStream::kDrawingBlockSize);
    ASSERT_TRUE(file.open(files.path("z").c_str()));
    file.write("H", 1);
    KyFileSnappyWriteStream body(false, false, file);
    for (size_t done = 0; done < size; done += block.size())
        ASSERT_EQ(body.write(block.data(), uint32_t(std::min(block.size(), size - done))), Kcad::eOk);
    ASSERT_TRUE(body.finish());
    RepeatedBlockSource source(block, size);
    StringSink sink;
    snappy::Compress(&source, &sink);
    EXPECT_EQ(static_cast<unsigned char>(sink.text[4]) & 0x80, 0) << "the length takes five bytes";
    const std::string written = fileContents(files.path("z"));
    // The size is checked first and the contents are compared with EXPECT_TRUE, so a mismatch does
    // not print two strings of hundreds of megabytes.
    ASSERT_EQ(written.size(), sink.text.size() + 1);
    EXPECT_TRUE(written == "H" + sink.text);
}

TEST(KyFileSnappyWriteStream, ABodyPastTheLimitOrARefusingDeviceFailsTheFinish)
{
    // A device that refuses writes: the 3,000,000-byte write reports eOk, the finish fails, and
    // the body is not counted as too large.
    KyFileWriteStream full(false, false);
    ASSERT_TRUE(full.open("/dev/full"));
    KyFileSnappyWriteStream refused(false, false, full);
    const std::string plain = patternedBytes(3000000);
    EXPECT_EQ(refused.write(plain.data(), uint32_t(plain.size())), Kcad::eOk) << "writes report nothing";
    EXPECT_FALSE(refused.finish());
    EXPECT_FALSE(refused.tooLarge());

    KywebFiles files;
    KyFileWriteStream file(false, false);
    ASSERT_TRUE(file.open(files.path("z").c_str()));
    KyFileSnappyWriteStream body(false, false, file);
    char byte = 0;
    // A snappy body stream refuses reads and seeks.
    EXPECT_EQ(body.read(&byte, 1), Kcad::eInvalidInput);
    EXPECT_FALSE(body.seek(0, 0));
    ASSERT_EQ(body.write(plain.data(), 10), Kcad::eOk);
    // A write of more than a body can hold is refused whole, and so is every
    // write after it.
    EXPECT_EQ(body.write(plain.data(), KyStream::kMaxLength), Kcad::eKyWebBodyTooLarge);
    EXPECT_EQ(body.put(plain.data(), 1), Kcad::eKyWebBodyTooLarge);
    EXPECT_TRUE(body.tooLarge());
    // The refused write leaves tell() at the 10 bytes taken before it.
    EXPECT_EQ(body.tell(), 10u);
    EXPECT_FALSE(body.finish());
}
