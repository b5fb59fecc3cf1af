/*
 * Tests of two file types that share the same calls. KyFile opens a path with mode flags and
 * reads, writes, seeks, measures and flushes it. KyFileMem holds a whole file or buffer in memory,
 * reads and seeks within it, and refuses writes. The tests cover which flags empty, append to or
 * overwrite a file, how each type treats the Seek origin and bounds, and which null, empty or
 * closed inputs are refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "KyFile.h"
#include "KyFileMem.h"
#include "KyTestSupport.h"

TEST(KyFile, OpenFlagsChooseEmptyingAppendingUpdatingOrReading)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("f.bin");
    // modeCreate empties the file whatever else is set; modeWrite alone and modeCreate with
    // modeAppend both add at the end; modeReadWrite writes over the first bytes in place.
    struct Case
    {
        uint32_t flags;
        const char* written;
        const char* expected;
    } cases[] = {
        {KyFile::modeCreate, "xy", "xy"},
        {KyFile::modeCreate | KyFile::modeWrite | KyFile::typeBinary, "xy", "xy"},
        {KyFile::modeWrite, "xy", "hello worldxy"},
        {KyFile::modeCreate | KyFile::modeAppend, "xy", "hello worldxy"},
        {KyFile::modeReadWrite, "XY", "XYllo world"},
    };
    for (const Case& c : cases) {
        // The file is rewritten before each case, so every case starts from the same eleven bytes.
        scratch.write("f.bin", "hello world");
        KyFile file;
        ASSERT_TRUE(file.Open(path.c_str(), c.flags)) << c.flags;
        EXPECT_TRUE(file.Write(c.written, 2));
        file.Close();
        EXPECT_EQ(fileContents(path), c.expected) << std::hex << c.flags;
    }
}

TEST(KyFile, ReadsSeeksAndMeasuresAnOpenFile)
{
    ScratchFolder scratch;
    scratch.write("f.bin", "0123456789");
    KyFile file;
    EXPECT_TRUE(file.IsEmpty());
    ASSERT_TRUE(file.Open(scratch.file("f.bin").c_str(), 0));
    EXPECT_FALSE(file.IsEmpty());
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.Seek(3, 0), 3u);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 3u) << "measuring returns to where it was";
    char buffer[16] = {};
    // From position 3 of ten bytes, a request for 16 returns the 7 that are left.
    EXPECT_EQ(file.Read(buffer, 16), 7u);
    EXPECT_STREQ(buffer, "3456789");
    EXPECT_EQ(file.Read(buffer, 16), 0u) << "at the end";
    // For KyFile, origin 2 adds the offset to the length, so -4 on ten bytes gives 6.
    EXPECT_EQ(file.Seek(-4, 2), 6u);
    EXPECT_EQ(file.Seek(9, 7), 0u) << "an unknown origin fails";
    EXPECT_FALSE(file.Write("z", 1)) << "opened for reading only";
}

TEST(KyFile, RefusesNullPathsBuffersAndClosedFiles)
{
    ScratchFolder scratch;
    scratch.write("f.bin", "abc");
    KyFile file;
    EXPECT_FALSE(file.Open(nullptr, 0));
    EXPECT_FALSE(file.Open(scratch.file("missing").c_str(), 0));
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 3), 0u) << "nothing open";
    EXPECT_EQ(file.GetLength(), 0u);
    ASSERT_TRUE(file.Open(scratch.file("f.bin").c_str(), KyFile::modeReadWrite));
    // A zero count reads nothing yet a zero-length write counts as success, while a null buffer
    // fails for both.
    EXPECT_EQ(file.Read(buffer, 0), 0u);
    EXPECT_EQ(file.Read(nullptr, 3), 0u);
    EXPECT_FALSE(file.Write(nullptr, 3));
    EXPECT_TRUE(file.Write("d", 0));
}

TEST(KyFileMem, SeekClampsToTheDataAndKeepsPositionForUnknownOrigin)
{
    KyFileMem mem;
    ASSERT_TRUE(mem.InitData("0123456789", 10));
    // For KyFileMem, origin 0 counts from the start and 1 from the current position, while 2
    // subtracts the offset from the length. So 3 from origin 2 gives 7, and -3 would give 13 and
    // is clamped to 10. Results below 0 clamp to 0, and an unknown origin returns the position
    // unchanged, here 10.
    struct Case
    {
        int32_t offset;
        uint32_t origin;
        uint32_t expected;
    } cases[] = {
        {3, 2, 7}, {20, 0, 10}, {-5, 0, 0}, {4, 0, 4}, {2, 1, 6}, {-9, 1, 0}, {-3, 2, 10}, {5, 9, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mem.Seek(c.offset, c.origin), c.expected) << c.offset << " from " << c.origin;
    mem.Seek(6, 0);
    // Origin 3 is unknown too, so the position 6 set just above is kept and returned.
    EXPECT_EQ(mem.Seek(1, 3), 6u);
    EXPECT_EQ(mem.GetPosition(), 6u);
}

TEST(KyFileMem, ReadsWhatIsLeftAndNeverWrites)
{
    KyFileMem mem;
    ASSERT_TRUE(mem.InitData("0123456789", 10));
    EXPECT_EQ(mem.GetLength(), 10u);
    char buffer[8] = {};
    mem.Seek(6, 0);
    // Six bytes into ten, only four remain, so a read of 8 returns 4.
    EXPECT_EQ(mem.Read(buffer, 8), 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(mem.Read(buffer, 8), 0u);
    EXPECT_EQ(mem.Read(nullptr, 8), 0u);
    EXPECT_FALSE(mem.Write("x", 1));
    mem.Close();
    EXPECT_TRUE(mem.IsEmpty());
    EXPECT_EQ(mem.GetLength(), 0u);
}

TEST(KyFileMem, OpenReadsAWholeFileAndRefusesEmptyInput)
{
    ScratchFolder scratch;
    // The data holds a zero byte, so the reported length of 3 is a byte count and not a string
    // length.
    scratch.write("data.bin", std::string("a\0b", 3));
    scratch.write("empty.bin", "");
    KyFileMem mem;
    ASSERT_TRUE(mem.Open(scratch.file("data.bin").c_str(), 0));
    EXPECT_EQ(mem.GetLength(), 3u);
    EXPECT_EQ(mem.GetPosition(), 0u);
    // An empty file is refused in the same way as a missing one.
    EXPECT_FALSE(mem.Open(scratch.file("empty.bin").c_str(), 0));
    EXPECT_TRUE(mem.IsEmpty()) << "a failed open leaves nothing behind";
    EXPECT_FALSE(mem.Open(scratch.file("missing").c_str(), 0));
    EXPECT_FALSE(mem.InitData(nullptr, 5));
    EXPECT_FALSE(mem.InitData("x", 0));
}

TEST(KyFile, FlushReportsADeviceThatRefusesTheBufferedBytes)
{
    ScratchFolder scratch;
    KyFile file;
    EXPECT_FALSE(file.Flush()) << "nothing open";
    ASSERT_TRUE(file.Open(scratch.file("f.bin").c_str(), KyFile::modeCreate));
    EXPECT_TRUE(file.Write("abc", 3));
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(fileContents(scratch.file("f.bin")), "abc") << "flushed bytes are in the file";
    // /dev/full accepts the open and the write into the C library's buffer, but the flush hits a
    // full device, so Flush reports false.
    ASSERT_TRUE(file.Open("/dev/full", KyFile::modeCreate));
    EXPECT_TRUE(file.Write("abc", 3)) << "the C library only buffers them";
    EXPECT_FALSE(file.Flush());
}
