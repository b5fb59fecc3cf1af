/*
 * Tests how KyIconv reads its data file and answers lookups. init checks the header and index and
 * creates one map per index without reading it. A map reads its record on first use, and a record
 * that fails to load leaves the map loaded but invalid for good. writeFile produces a file that
 * reads back into maps giving the same answers. The run-compression and little-endian read helpers
 * are tested too. Each test builds its own converter, mostly through converterFrom, which writes
 * an IconvDataBuilder file into a scratch folder and initialises from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "KyIconv.h"
#include "KyIconvDataBuilder.h"
#include "KyTestSupport.h"
#include "KyFile.h"

namespace
{
// A converter initialised from `data` written into `folder`.
std::unique_ptr<KyIconv> converterFrom(const ScratchFolder& folder, const IconvDataBuilder& data,
                                       const std::string& name = "kyiconv.data")
{
    folder.write(name, data.bytes());
    auto converter = std::make_unique<KyIconv>();
    // EXPECT is used here because gtest's ASSERT macros cannot be used in a function that returns
    // a value. A failed init is recorded, but the converter is still returned.
    EXPECT_TRUE(converter->init(folder.file(name).c_str()));
    return converter;
}

int toUnicode(KyIconv& converter, uint16_t code, int32_t index, uint16_t& unicode)
{
    // Lookups return 0 on success and -1 on failure and hand back the result through the
    // reference.
    return converter.codepageToUnicode(code, index, unicode);
}

// Every lookup from 128 up fails.
void expectUnusable(KyIconv& converter, int32_t index)
{
    // Only codes from 0x80 up are probed, since ASCII maps to itself whether a map exists or not.
    uint16_t value = 0;
    for (uint16_t code : {0x80, 0xE9, 0xFF, 0x8140, 0x8141, 0xB0A1})
        EXPECT_EQ(converter.codepageToUnicode(code, index, value), -1) << std::hex << code;
    for (uint16_t unicode : {0x20AC, 0x00E9, 0x4E02, 0x554A})
        EXPECT_EQ(converter.unicodeToCodepage(unicode, index, value), -1) << std::hex << unicode;
    EXPECT_FALSE(converter.isLeadByte(0x81, index));
}
} // namespace

TEST(KyIconv, InitRejectsMissingForeignAndDamagedFiles)
{
    ScratchFolder folder;
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    IconvDataBuilder data = standardIconvData();
    // The magic is ten bytes. The first case changes a letter; the second puts an 'X' where the
    // zero byte after the name belongs.
    data.magic = std::string("kyiconw\0\0\0", 10);
    cases.push_back({"wrong magic", data.bytes()});
    data = standardIconvData();
    data.magic = std::string("kyiconvX\0\0", 10);
    cases.push_back({"magic without its zero byte", data.bytes()});
    data = standardIconvData();
    data.version = 2;
    cases.push_back({"version 2", data.bytes()});
    data = standardIconvData();
    // The count field is set to 0, which init refuses, and then to 60000, an index that would run
    // past the end of the file.
    data.countField = 0;
    cases.push_back({"count 0", data.bytes()});
    data = standardIconvData();
    data.countField = 60000;
    cases.push_back({"count beyond the file", data.bytes()});
    data = IconvDataBuilder();
    data.countField = 1;
    // An empty builder with a count of 1, padded with two zero bytes, so its single index entry
    // points back into the header.
    cases.push_back({"index reaching into the header", data.bytes() + std::string(2, '\0')});
    // Ten bytes that end before the header is complete.
    cases.push_back({"shorter than its header", std::string("\1\0\1\0kyicon", 10)});
    cases.push_back({"empty", std::string()});
    data = IconvDataBuilder();
    // The only index entry points past the end of the file, so no usable map remains and init
    // fails.
    data.extraIndex = {{9999, 30}};
    cases.push_back({"only entries past the end", data.bytes()});

    for (const Case& c : cases) {
        folder.write("bad.data", c.bytes);
        KyIconv converter;
        EXPECT_FALSE(converter.init(folder.file("bad.data").c_str())) << c.what;
        EXPECT_EQ(converter.getCharMap(30, false), nullptr) << c.what;
        EXPECT_EQ(converter.getCharMap(39, false), nullptr) << c.what;
    }
    KyIconv converter;
    // A missing file and a null path both return false without creating maps.
    EXPECT_FALSE(converter.init(folder.file("missing.data").c_str()));
    EXPECT_FALSE(converter.init(nullptr));
}

TEST(KyIconv, InitAcceptsVersionZeroAndKeepsTheFirstEntryOfAnIndex)
{
    ScratchFolder folder;
    IconvDataBuilder data = standardIconvData();
    data.version = 0;
    IconvRecord second;
    second.index = 30;
    // This second record for index 30 would map 0x80 to 0x0411. It comes after the standard one,
    // so the lookup below shows that the first entry wins.
    second.withTable({{0x80, 0x0411}});
    data.records.push_back(second);
    data.extraIndex = {{0xFFFFFFF0u, 12}};   // a record header past the end: dropped
    auto converter = converterFrom(folder, data);

    uint16_t unicode = 0;
    EXPECT_EQ(toUnicode(*converter, 0x80, 30, unicode), 0);
    EXPECT_EQ(unicode, 0x20AC);
    // The entry whose header lies past the end is dropped quietly: init still succeeds, but index
    // 12 gets no map.
    EXPECT_EQ(converter->getCharMap(12, false), nullptr);
}

TEST(KyIconv, SecondInitWithMapsPresentReadsNothing)
{
    ScratchFolder folder;
    auto converter = converterFrom(folder, standardIconvData());
    // A second init while maps exist returns true without reading anything, which is why a missing
    // path still succeeds and the old maps keep answering.
    EXPECT_TRUE(converter->init(folder.file("missing.data").c_str()));
    uint16_t unicode = 0;
    EXPECT_EQ(toUnicode(*converter, 0x80, 30, unicode), 0);
    EXPECT_EQ(unicode, 0x20AC);
}

TEST(KyIconv, AsciiMapsToItselfEvenWithoutADataFile)
{
    KyIconv converter;
    EXPECT_FALSE(converter.init("/nonexistent/kyiconv.data"));
    uint16_t value = 0xFFFF;
    // Codes below 0x80 map to themselves for any index, including 0 and -5, even after init has
    // failed.
    for (int32_t index : {0, 30, 39, 45, 46, -5}) {
        EXPECT_EQ(converter.codepageToUnicode(0x41, index, value), 0);
        EXPECT_EQ(value, 0x41);
        EXPECT_EQ(converter.unicodeToCodepage(0x7F, index, value), 0);
        EXPECT_EQ(value, 0x7F);
    }
    expectUnusable(converter, 30);
    expectUnusable(converter, 39);
}

TEST(KyIconv, LooksUpSingleAndDoubleByteCodes)
{
    ScratchFolder folder;
    auto converter = converterFrom(folder, standardIconvData());
    uint16_t value = 0;

    EXPECT_EQ(converter->unicodeToCodepage(0x20AC, 30, value), 0);
    EXPECT_EQ(value, 0x80);
    EXPECT_EQ(converter->codepageToUnicode(0x80, 30, value), 0);
    EXPECT_EQ(value, 0x20AC);
    // Index 30 has a single-byte table. A table entry of 0 still counts as success, while a
    // character with no code, such as 0x4E02, gives -1.
    EXPECT_EQ(converter->codepageToUnicode(0x81, 30, value), 0);   // a zero entry is a result too
    EXPECT_EQ(value, 0);
    EXPECT_EQ(converter->unicodeToCodepage(0x4E02, 30, value), -1);

    const struct {
        uint16_t code, unicode;
    } pairs[] = {{0x8140, 0x4E02}, {0x8141, 0x4E04}, {0x8142, 0x4E05}, {0xB0A1, 0x554A}};
    // Indices 39 and 31 share their double-byte runs, so every pair converts both ways in both.
    // Codes and characters outside the runs fail.
    for (int32_t index : {39, 31}) {
        for (const auto& p : pairs) {
            EXPECT_EQ(converter->codepageToUnicode(p.code, index, value), 0);
            EXPECT_EQ(value, p.unicode);
            EXPECT_EQ(converter->unicodeToCodepage(p.unicode, index, value), 0);
            EXPECT_EQ(value, p.code);
        }
        EXPECT_EQ(converter->codepageToUnicode(0x8143, index, value), -1);
        EXPECT_EQ(converter->unicodeToCodepage(0x3000, index, value), -1);
    }

    const struct {
        uint8_t byte;
        bool lead;
    } leads[] = {{0x80, false}, {0x81, true}, {0xA0, true}, {0xFE, true}, {0xFF, false}, {0x41, false}};
    for (const auto& l : leads)
        EXPECT_EQ(converter->isLeadByte(l.byte, 39), l.lead) << int(l.byte);
    EXPECT_FALSE(converter->isLeadByte(0x81, 30));
    EXPECT_FALSE(converter->isLeadByte(0x81, 12));   // no map at all

    // Passing false does not load the map but still returns it. Indices 22 and 38 return the same
    // map, and so do 31 and 39, so several indices can share one map.
    EXPECT_NE(converter->getCharMap(38, false), nullptr);
    EXPECT_EQ(converter->getCharMap(22, false), converter->getCharMap(38, false));
    EXPECT_EQ(converter->getCharMap(31, true), converter->getCharMap(39, true));
    EXPECT_EQ(converter->getCharMap(12, true), nullptr);
}

TEST(KyIconv, RecordWithoutATableAnswersZeroForSingleBytes)
{
    ScratchFolder folder;
    auto converter = converterFrom(folder, standardIconvData());
    // Index 38's record has no single-byte table: 0x80 succeeds with the value 0. The double-byte
    // code 0x8140 is still found, through index 22, which shares the map.
    KyIconvCharMap* map = converter->getCharMap(38, true);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isValid());
    uint16_t value = 0xFFFF;
    EXPECT_EQ(converter->codepageToUnicode(0x80, 22, value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(converter->codepageToUnicode(0x8140, 22, value), 0);
    EXPECT_EQ(value, 0x3000);
}

TEST(KyIconv, MapsLoadOnFirstUseOnly)
{
    ScratchFolder folder;
    auto converter = converterFrom(folder, standardIconvData());
    KyIconvCharMap* map = converter->getCharMap(30, false);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isLoaded());
    uint16_t value = 0;
    // A map passed in is used as given, without loading it first, so the lookup fails until
    // loadCharMap reads it.
    EXPECT_EQ(converter->codepageToUnicode(0x80, 30, value, map), -1);   // a given map is used as it is
    EXPECT_TRUE(converter->loadCharMap(map));
    EXPECT_TRUE(map->isValid());
    EXPECT_EQ(converter->codepageToUnicode(0x80, 30, value, map), 0);
    EXPECT_EQ(value, 0x20AC);
    EXPECT_FALSE(converter->loadCharMap(nullptr));
}

TEST(KyIconv, DamagedRecordsLeaveTheirMapUnusableAndAreNotRetried)
{
    struct Case {
        const char* what;
        void (*damage)(IconvRecord&);
    };
    // Each case damages one count of index 39's record, or announces a table and then cuts the
    // file 200 bytes short. Every case must fail the load of that map.
    const Case cases[] = {
        {"range count beyond the file", [](IconvRecord& r) { r.rangeCountField = 0x7FFFFFFF; }},
        {"run count beyond the file", [](IconvRecord& r) { r.runCountField = 0xFFFFFFFF; }},
        {"value count beyond the file", [](IconvRecord& r) { r.unicodeCountField = 0x40000000; }},
        {"table announced but cut off", [](IconvRecord& r) {
             r.runs.clear();
             r.unicodes.clear();
             r.leadRanges.clear();
             r.truncateBy = 200;
         }},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        IconvDataBuilder data = standardIconvData();
        // The damaged record is the last one, so nothing but the index follows it.
        std::swap(data.records[1], data.records[2]);
        c.damage(data.records[2]);
        auto converter = converterFrom(folder, data);

        KyIconvCharMap* map = converter->getCharMap(39, true);
        ASSERT_NE(map, nullptr) << c.what;
        // A failed load still marks the map loaded, which is why it is never read a second time.
        EXPECT_TRUE(map->isLoaded()) << c.what;
        EXPECT_FALSE(map->isValid()) << c.what;
        expectUnusable(*converter, 39);

        // A sound file in its place changes nothing: the map is never read again.
        folder.write("kyiconv.data", standardIconvData().bytes());
        // loadCharMap on an already loaded map does not read the file, so whatever it returns, the
        // map stays invalid.
        EXPECT_FALSE(converter->loadCharMap(map) && map->isValid()) << c.what;
        expectUnusable(*converter, 39);

        // The other maps of the file still work.
        uint16_t value = 0;
        // Index 30 is a different record, so it still loads and answers from the same file.
        EXPECT_EQ(converter->codepageToUnicode(0x80, 30, value), 0) << c.what;
        EXPECT_EQ(value, 0x20AC) << c.what;
    }
}

TEST(KyIconv, RunsThatDisagreeWithTheValuesLoseOnlyTheDoubleByteMaps)
{
    IconvRecord tooFew;
    tooFew.runs = {{0x8140, 2}};
    tooFew.unicodes = {0x4E02, 0x4E04, 0x4E05};
    IconvRecord tooMany;
    tooMany.runs = {{0x8140, 9}};
    tooMany.unicodes = {0x4E02, 0x4E04, 0x4E05};
    // More codes than 16 bits can name, although the runs add up.
    IconvRecord overfull;
    // The runs add up to 0xFFFF + 2 = 0x10001 codes, which matches the 0x10001 values but is more
    // than the 65536 codes 16 bits can name.
    overfull.runs = {{0x0000, 0xFFFF}, {0x0000, 2}};
    overfull.unicodes.assign(0x10001, 0x4E02);

    // In each case the single-byte table and the lead ranges load, while every double-byte lookup
    // fails in both directions.
    for (IconvRecord record : {tooFew, tooMany, overfull}) {
        ScratchFolder folder;
        IconvDataBuilder data;
        record.index = 39;
        record.withTable({{0x80, 0x20AC}});
        record.leadRanges = {{0x81, 0xFE}};
        data.records = {record};
        auto converter = converterFrom(folder, data);
        uint16_t value = 0;
        EXPECT_EQ(converter->codepageToUnicode(0x80, 39, value), 0);
        EXPECT_EQ(value, 0x20AC);
        EXPECT_TRUE(converter->isLeadByte(0x81, 39));
        EXPECT_EQ(converter->codepageToUnicode(0x8140, 39, value), -1);
        EXPECT_EQ(converter->unicodeToCodepage(0x4E02, 39, value), -1);
    }
}

TEST(KyIconv, MapWhoseFileIsGoneIsMarkedLoadedWithoutTables)
{
    ScratchFolder folder;
    auto converter = converterFrom(folder, standardIconvData());
    // The file is removed after init, so the first load of index 30 cannot read it. That map stays
    // invalid even after the file is written again.
    std::filesystem::remove(folder.file("kyiconv.data"));
    KyIconvCharMap* map = converter->getCharMap(30, true);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isLoaded());
    EXPECT_FALSE(map->isValid());
    folder.write("kyiconv.data", standardIconvData().bytes());
    expectUnusable(*converter, 30);
}

TEST(KyIconvCharMap, RecordOffsetAllOnesCannotLoad)
{
    ScratchFolder folder;
    folder.write("kyiconv.data", standardIconvData().bytes());
    KyFile file;
    ASSERT_TRUE(file.Open(folder.file("kyiconv.data").c_str(), KyFile::typeBinary));
    // A map with the record offset kNoRecord fails its first load and is marked loaded anyway. A
    // second load returns true without reading and leaves it invalid.
    KyIconvCharMap map(KyIconvCharMap::kNoRecord, 30);
    EXPECT_FALSE(map.load(file));
    EXPECT_TRUE(map.isLoaded());
    EXPECT_FALSE(map.isValid());
    EXPECT_TRUE(map.load(file));   // loaded already: not read again
    EXPECT_FALSE(map.isValid());
}

TEST(KyIconv, CopiesOwnTheirMaps)
{
    ScratchFolder folder;
    auto original = converterFrom(folder, standardIconvData());
    // Only index 30 is loaded before copying. The copies must still load 39 themselves from the
    // file after the original is gone.
    original->getCharMap(30, true);
    KyIconv copy(*original);
    KyIconv assigned;
    assigned = *original;
    KyIconvCharMap mapCopy(*original->getCharMap(30, true));
    original.reset();

    uint16_t value = 0;
    for (KyIconv* converter : {&copy, &assigned}) {
        EXPECT_EQ(converter->codepageToUnicode(0x80, 30, value), 0);
        EXPECT_EQ(value, 0x20AC);
        EXPECT_EQ(converter->codepageToUnicode(0x8141, 39, value), 0);   // loaded lazily by the copy
        EXPECT_EQ(value, 0x4E04);
    }
    // The map copied directly, passed in as the explicit map, keeps answering after its source
    // converter has been destroyed.
    EXPECT_EQ(copy.codepageToUnicode(0xE9, 30, value, &mapCopy), 0);
    EXPECT_EQ(value, 0x00E9);
    EXPECT_EQ(copy.unicodeToCodepage(0x20AC, 30, value, false, &mapCopy), 0);
    EXPECT_EQ(value, 0x80);
}

TEST(KyIconv, WrittenFileReadsBackIntoMapsThatAnswerAlike)
{
    ScratchFolder folder;
    IconvDataBuilder data = standardIconvData();
    // A value that two codes share, to see that the first code keeps answering for it.
    data.records[1].runs.push_back({0xC000, 2});
    data.records[1].unicodes.insert(data.records[1].unicodes.end(), {0x6000, 0x6000});
    auto original = converterFrom(folder, data);
    // All three maps are loaded before writing, so their tables are present when writeFile runs.
    for (int32_t index : {30, 38, 39})
        ASSERT_NE(original->getCharMap(index, true), nullptr);
    ASSERT_TRUE(original->writeFile(folder.file("written.data").c_str()));

    KyIconv reread;
    ASSERT_TRUE(reread.init(folder.file("written.data").c_str()));
    for (int32_t index : {30, 38, 39}) {
        // Every 16-bit value is tried in both directions, along with every byte as a possible lead
        // byte, and the re-read converter must give the same return codes and values as the
        // original.
        for (uint32_t code = 0; code <= 0xFFFF; ++code) {
            uint16_t a = 0, b = 0;
            ASSERT_EQ(original->codepageToUnicode(uint16_t(code), index, a),
                      reread.codepageToUnicode(uint16_t(code), index, b)) << index << " " << code;
            ASSERT_EQ(a, b) << index << " " << code;
            ASSERT_EQ(original->unicodeToCodepage(uint16_t(code), index, a),
                      reread.unicodeToCodepage(uint16_t(code), index, b)) << index << " " << code;
            ASSERT_EQ(a, b) << index << " " << code;
        }
        for (int byte = 0; byte <= 0xFF; ++byte)
            ASSERT_EQ(original->isLeadByte(uint8_t(byte), index), reread.isLeadByte(uint8_t(byte), index));
    }
    uint16_t code = 0;
    EXPECT_EQ(reread.unicodeToCodepage(0x6000, 39, code), 0);
    EXPECT_EQ(code, 0xC000);
}

TEST(KyIconv, MapNeverLoadedIsWrittenWithEmptyTables)
{
    ScratchFolder folder;
    auto original = converterFrom(folder, standardIconvData());
    // Only index 30 is loaded, so index 39 is written with empty tables. When read back it has no
    // lead bytes, its double-byte codes fail, and a single byte gives success with the value 0.
    original->getCharMap(30, true);
    ASSERT_TRUE(original->writeFile(folder.file("written.data").c_str()));

    KyIconv reread;
    ASSERT_TRUE(reread.init(folder.file("written.data").c_str()));
    uint16_t value = 0;
    EXPECT_EQ(reread.codepageToUnicode(0x80, 30, value), 0);
    EXPECT_EQ(value, 0x20AC);
    ASSERT_NE(reread.getCharMap(39, true), nullptr);
    EXPECT_FALSE(reread.isLeadByte(0x81, 39));
    EXPECT_EQ(reread.codepageToUnicode(0x8141, 39, value), -1);
    EXPECT_EQ(reread.codepageToUnicode(0x80, 39, value), 0);   // no table: single bytes give 0
    EXPECT_EQ(value, 0);
}

TEST(KyIconv, FailedWriteReportsFalseAndLeavesNoTemporaryFile)
{
    ScratchFolder folder;
    auto converter = converterFrom(folder, standardIconvData());
    // A path in a folder that does not exist, a null path, and a target that is a folder all
    // return false.
    EXPECT_FALSE(converter->writeFile(folder.file("no-such-folder/out.data").c_str()));
    EXPECT_FALSE(converter->writeFile(nullptr));
    // The target is a folder: the rename fails and no temporary file is left behind.
    std::filesystem::create_directory(folder.file("taken"));
    EXPECT_FALSE(converter->writeFile(folder.file("taken").c_str()));
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        ++entries;
    }
    // The only two entries are the data file and the "taken" folder, so no temporary file was left
    // behind.
    EXPECT_EQ(entries, 2u);
}

TEST(KyIconv, CodesCompressIntoRuns)
{
    KcArray<uint16_t> codes;
    for (uint16_t code : {1, 2, 3, 7, 8, 10})
        codes.append(code);
    KcArray<KyIconvRun> runs;
    // Consecutive codes are grouped into runs of a start and a length: 1,2,3 becomes {1,3}, 7,8
    // becomes {7,2}, and 10 becomes {10,1}. The test expects false from this call.
    EXPECT_FALSE(KyIconv::getCompressedData(codes, runs));
    ASSERT_EQ(runs.length(), 3);
    EXPECT_EQ(runs[0], (KyIconvRun{1, 3}));
    EXPECT_EQ(runs[1], (KyIconvRun{7, 2}));
    EXPECT_EQ(runs[2], (KyIconvRun{10, 1}));
    KcArray<uint16_t> expanded;
    EXPECT_TRUE(KyIconv::getDecompressionData(runs, expanded));
    EXPECT_TRUE(expanded == codes);

    EXPECT_TRUE(KyIconv::testCompressedDecompressionData(codes));
    EXPECT_TRUE(KyIconv::testCompressedDecompressionData(KcArray<uint16_t>()));
    KcArray<KyIconvRun> noRuns;
    // An empty run list does not decompress, while testCompressedDecompressionData accepts empty
    // input.
    EXPECT_FALSE(KyIconv::getDecompressionData(noRuns, expanded));
}

TEST(KyIconv, EveryCodeInOneRangeStillRoundTrips)
{
    // 65536 consecutive codes do not fit one 16-bit run length.
    KcArray<uint16_t> codes;
    for (uint32_t code = 0; code <= 0xFFFF; ++code)
        codes.append(uint16_t(code));
    KcArray<KyIconvRun> runs;
    KyIconv::getCompressedData(codes, runs);
    // The first run stops at length 0xFFFF and covers 0 to 0xFFFE; the second, {0xFFFF,1}, covers
    // the last code.
    ASSERT_EQ(runs.length(), 2);
    EXPECT_EQ(runs[0], (KyIconvRun{0, 0xFFFF}));
    EXPECT_EQ(runs[1], (KyIconvRun{0xFFFF, 1}));
    EXPECT_TRUE(KyIconv::testCompressedDecompressionData(codes));
}

TEST(KyIconv, ReadsLittleEndianAndZeroPastTheEnd)
{
    ScratchFolder folder;
    folder.write("values", std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
    KyFile file;
    ASSERT_TRUE(file.Open(folder.file("values").c_str(), KyFile::typeBinary));
    // The values are read little-endian: bytes 01 02 03 04 give 0x04030201, and then 05 06 gives
    // 0x0605. Only 07 is left, so the next 32-bit read gives 0x07, with the missing bytes read as
    // zero, and a read past the end gives 0.
    EXPECT_EQ(KyIconv::readUInt32(file), 0x04030201u);
    EXPECT_EQ(KyIconv::readUShort(file), 0x0605);
    EXPECT_EQ(KyIconv::readUInt32(file), 0x07u);
    EXPECT_EQ(KyIconv::readUShort(file), 0);
}

// The engine converts on the command thread and the OpenGL thread at once; the
// first use of a map may come from both.
TEST(KyIconv, MapsLoadOnceWhenThreadsRaceForThem)
{
    ScratchFolder folder;
    auto converter = converterFrom(folder, standardIconvData());
    // None of the maps for indices 31, 30 and 22 is loaded before the threads start, so the first
    // lookups race to load them. Each call must see correct values.
    const int failures = failuresAcrossThreads(8, 100, [&converter] {
        uint16_t a = 0, b = 0;
        return converter->codepageToUnicode(0xB0A1, 31, a) == 0 && a == 0x554A &&
               converter->unicodeToCodepage(0x20AC, 30, b) == 0 && b == 0x80 && converter->isLeadByte(0x90, 22);
    });
    EXPECT_EQ(failures, 0);
}
