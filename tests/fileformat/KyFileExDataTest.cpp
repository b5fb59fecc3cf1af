/*
 * Tests how resbuf chains and per-object extended data are stored. KyFileResbufObject writes a
 * chain as a head, which is one lead byte and a 32-bit node count, followed by each node's 16-bit
 * code, a one-byte kind and its value. KyFileExData writes a 16-bit application count, then each
 * application's name string and its chain, with applications in name order. Reads that meet bad or
 * truncated data return eMemoryFilerExhausted and keep nothing. Object references go out as keys
 * through the stream's write-key hook and come back as null ids plus a key list, which replaceIds
 * later fills in order. KyFilePendingExData holds chains whose references still await the caller,
 * leaving the object untouched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbDatabase.h"
#include "KcDbObject.h"
#include "KcDbObjectPointer.h"
#include "KyKywebTestSupport.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "fileformat/KyFileExData.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyFileKeyMap.h"
#include "fileformat/KyFileResbufObject.h"

namespace
{
// A node of the given code, appended to the chain.
resbuf* append(resbuf*& chain, int type)
{
    // Walks to the tail on every call, so building n nodes costs quadratic time, which is
    // acceptable for the few nodes used here; the new node is returned so the caller can set its
    // value.
    resbuf* node = Ky::kcutNewRb(type);
    // A pointer to the link being filled, so an empty chain gets its head set by the same path as
    // a non-empty one.
    resbuf** end = &chain;
    while (*end)
        end = &(*end)->next;
    *end = node;
    return node;
}

resbuf* textChain(const char* text)
{
    resbuf* chain = nullptr;
    // Code 1000 is stored as a text node, as the read-back and byte checks below expect.
    Ky::kcutNewString(text, append(chain, 1000)->value.string);
    return chain;
}

// One node of every value kind.
resbuf* everyKind()
{
    // Seven nodes: text, 16-bit, 32-bit, real, point, a three-byte chunk and a -3 node that has no
    // value set.
    resbuf* chain = textChain("kyweb");
    append(chain, 1070)->value.shortValue = -7;
    append(chain, 1071)->value.longValue = 123456789;
    append(chain, 1040)->value.real = 2.5;
    double* p = append(chain, 1010)->value.point;
    p[0] = 1.25, p[1] = -2.5, p[2] = 3.75;
    resbuf* chunk = append(chain, 1004);
    chunk->value.chunk.clen = 3;
    chunk->value.chunk.buf = static_cast<char*>(std::malloc(3));
    // The bytes include a zero, so a correct round trip has to go by clen rather than stop at the
    // first zero.
    std::memcpy(chunk->value.chunk.buf, "\x01\x00\xFF", 3);
    append(chain, -3);
    return chain;
}

int nodeCount(const resbuf* chain)
{
    // Counts the nodes by following next links; a null chain gives 0.
    int n = 0;
    for (; chain; chain = chain->next)
        ++n;
    return n;
}

std::string storedChain(const KywebFiles& files, const resbuf* chain, bool floats, bool twoD)
{
    // Entity version 1; the filer gets no stream pointer, and its output is what write returns.
    return files.write("chain", floats, twoD, [&](KyStream&) {
        KyFileFiler filer(nullptr, 1, nullptr, false);
        EXPECT_EQ(KyFileResbufObject(chain).write(filer), Kcad::eOk);
    });
}

std::string stringField(const char* text)
{
    // A 16-bit length followed by the text with no terminator; "abc" gives 2 + 3 = 5 bytes.
    return bytesOf<int16_t>(int16_t(std::strlen(text))) + text;
}

std::string chainHead(int32_t count)
{
    // Five bytes: the lead byte then the 32-bit node count, which is the layout a stored chain
    // must begin with.
    return std::string(1, '\xE9') + bytesOf(count);
}
} // namespace

TEST(KyFileResbufObject, EveryKindReadsBackInEachCoordinateMode)
{
    KywebFiles files;
    resbuf* chain = everyKind();
    for (const bool floats : {false, true}) {
        for (const bool twoD : {false, true}) {
            SCOPED_TRACE(std::string(floats ? "4-byte" : "8-byte") + (twoD ? " 2-D" : " 3-D"));
            const std::string bytes = storedChain(files, chain, floats, twoD);
            const size_t real = floats ? 4 : 8;
            // Head 5, seven codes and kinds at 3 bytes each, then the values: text 2+5, short 2,
            // long 4, one real, a point of 2 or 3 reals, and a chunk of 4+3; the -3 node adds no
            // value bytes. In 8-byte 3-D mode that is 5+21+7+2+4+8+24+7 = 78; in 4-byte 2-D mode
            // it is 58.
            const size_t expected = 5 + 7 * 3 + (2 + 5) + 2 + 4 + real + real * (twoD ? 2 : 3) + (4 + 3);
            EXPECT_EQ(bytes.size(), expected);
            EXPECT_EQ(bytes.substr(0, 5), chainHead(7));
            // The first node is code 1000 followed by the text kind byte.
            EXPECT_EQ(bytes.substr(5, 3), bytesOf<int16_t>(1000) + char(KyFileResbufObject::kText));
            files.read("chain", bytes, floats, twoD, [&](KyFileReadStream&) {
                KyFileFiler filer(nullptr, 1, nullptr, false);
                KyFileResbufObject reader;
                ASSERT_EQ(reader.read(filer), Kcad::eOk);
                // release hands the chain to the test, which then owns it and frees it with
                // kcutRelRb.
                resbuf* back = reader.release();
                ASSERT_EQ(nodeCount(back), 7);
                const resbuf* n = back;
                EXPECT_STREQ(n->value.string, "kyweb");
                EXPECT_EQ((n = n->next)->value.shortValue, -7);
                EXPECT_EQ((n = n->next)->value.longValue, 123456789);
                // The real also narrows in 4-byte mode; 2.5, -2.5 and 3.75 are exact in a float,
                // so equality holds in every mode.
                EXPECT_EQ((n = n->next)->value.real, 2.5);
                n = n->next;
                EXPECT_EQ(n->type, 1010);
                EXPECT_EQ(n->value.point[1], -2.5);
                // 2-D mode stores no z, so z reads back as 0.
                EXPECT_EQ(n->value.point[2], twoD ? 0.0 : 3.75);
                n = n->next;
                ASSERT_EQ(n->value.chunk.clen, 3u);
                EXPECT_EQ(std::string(n->value.chunk.buf, 3), std::string("\x01\x00\xFF", 3));
                EXPECT_EQ(n->next->type, -3);
                Ky::kcutRelRb(back);
            });
        }
    }
    Ky::kcutRelRb(chain);
}

TEST(KyFileResbufObject, BadOrCutChainsAreRefusedWithNothingKept)
{
    KywebFiles files;
    // One well-formed text node, used as the valid prefix of the bad cases.
    const std::string textNode = bytesOf<int16_t>(1000) + char(KyFileResbufObject::kText) + stringField("abc");
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        // A text kind under a 16-bit code would leave a pointer the chain's
        // owner never frees, or a number it frees as one.
        {"kind of another code", chainHead(2) + textNode + bytesOf<int16_t>(1070) + char(KyFileResbufObject::kText) +
                                     stringField("x")},
        {"count beyond the data", chainHead(1000000) + textNode},
        {"value cut", chainHead(1) + bytesOf<int16_t>(1040) + char(KyFileResbufObject::kReal) + "\x01\x02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.read("bad", c.bytes, false, false, [&](KyFileReadStream&) {
            KyFileFiler filer(nullptr, 1, nullptr, false);
            KyFileResbufObject reader;
            // Every case must fail with this status and leave release() null, so no partial chain
            // reaches the caller.
            EXPECT_EQ(reader.read(filer), Kcad::eMemoryFilerExhausted);
            EXPECT_EQ(reader.release(), nullptr);
        });
    }
}

TEST(KyFileResbufObject, ReferencesComeInAsKeysAndTakeTheirIdsInOrder)
{
    KywebFiles files;
    // Three nodes: a 1005 text node, which yields no key, an id node with key 7, and a
    // selection-name node with key 9.
    const std::string bytes = chainHead(3) + bytesOf<int16_t>(1005) + char(KyFileResbufObject::kText) +
                              stringField("h") + bytesOf<int16_t>(-8001) + char(KyFileResbufObject::kIdValue) +
                              bytesOf<int64_t>(7) + bytesOf<int16_t>(330) + char(KyFileResbufObject::kSelectionName) +
                              bytesOf<int64_t>(9);
    files.read("refs", bytes, false, false, [&](KyFileReadStream&) {
        std::vector<int64_t> keys;
        // Keys read are appended to this vector in stream order.
        KyFileFiler filer(nullptr, 1, &keys, false);
        KyFileResbufObject reader;
        ASSERT_EQ(reader.read(filer), Kcad::eOk);
        EXPECT_EQ(keys, (std::vector<int64_t>{7, 9}));
        EXPECT_TRUE(filer.sawReference());
        resbuf* chain = reader.release();
        // The id stays 0 until replaceIds runs.
        EXPECT_EQ(chain->next->value.id, 0) << "null until resolved";

        KcDbDatabase database;
        const KcDbObjectId a = database.layerTableId(), b = database.blockTableId();
        // replaceIds needs exactly one id per reference node, in order; one too few or one too
        // many returns false.
        EXPECT_FALSE(KyFileResbufObject::replaceIds(chain, {a})) << "too few ids";
        EXPECT_FALSE(KyFileResbufObject::replaceIds(chain, {a, b, a})) << "an id left over";
        EXPECT_TRUE(KyFileResbufObject::replaceIds(chain, {a, b}));
        // An id node takes the id's old-id value, while a selection-name node gets a name that
        // kcdbGetObjectId turns back into the same id.
        EXPECT_EQ(chain->next->value.id, a.asOldId());
        KcDbObjectId named;
        Ky::kcdbGetObjectId(named, chain->next->next->value.name);
        EXPECT_EQ(named, b);
        Ky::kcutRelRb(chain);
    });
}

class KyFileExDataTest : public EngineTest
{
};

TEST_F(KyFileExDataTest, ChainReferencesGoOutAsTheKeysOfTheSave)
{
    KywebFiles files;
    KcDbDatabase database;
    const KcDbObjectId layers = database.layerTableId(), blocks = database.blockTableId();
    resbuf* chain = nullptr;
    append(chain, -8003)->value.id = layers.asOldId();
    // A 330 node holds an ads name built from the block table id, not a raw id.
    Ky::kcdbGetAdsName(append(chain, 330)->value.name, blocks);
    append(chain, -8001)->value.id = 0x1234; // names no live object
    append(chain, -8000)->value.id = layers.asOldId();
    KyFileWriteKeys keys;
    const std::string bytes = files.write("keys", false, false, [&](KyStream& stream) {
        // The key hook is installed on the stream before the filer is made, so every id the chain
        // writes passes through it.
        keys.install(stream);
        KyFileFiler filer(nullptr, 1, nullptr, false);
        EXPECT_EQ(KyFileResbufObject(chain).write(filer), Kcad::eOk);
    });
    Ky::kcutRelRb(chain);
    // Layout of one reference node: 16-bit code, kind byte and 64-bit key, 11 bytes in total.
    const auto node = [](int16_t type, KyFileResbufObject::Kind kind, int64_t key) {
        return bytesOf(type) + char(kind) + bytesOf(key);
    };
    // Keys are numbered from 1 in first-seen order. The layer table gets 1 and the block table 2,
    // the id with no live object is written as 0, and the repeated layer table reuses key 1. That
    // is why the key set ends with 2 entries.
    EXPECT_EQ(bytes, chainHead(4) + node(-8003, KyFileResbufObject::kIdValue, 1) +
                         node(330, KyFileResbufObject::kSelectionName, 2) +
                         node(-8001, KyFileResbufObject::kIdValue, 0) + node(-8000, KyFileResbufObject::kIdValue, 1));
    EXPECT_EQ(keys.size(), 2u);
}

TEST_F(KyFileExDataTest, AnObjectsApplicationsRoundTripInNameOrder)
{
    KywebFiles files;
    KcDbDatabase database;
    std::string bytes;
    {
        KcDbObjectPointer<KcDbObject> table(database.layerTableId(), KcDb::kForWrite);
        ASSERT_EQ(table.m_openStatus, Kcad::eOk);
        // ZAPP is listed first, but the bytes must begin with AAPP, which shows that applications
        // are written in name order.
        KyXdataMap xdata{{"ZAPP", textChain("z")}, {"AAPP", everyKind()}};
        table.m_pObject->SetInnerExData(&xdata);
        bytes = files.write("xdata", false, false, [&](KyStream&) {
            EXPECT_EQ(KyFileExData().write(table.m_pObject), Kcad::eOk);
            // With no object, only a zero application count is written, so the last 2 bytes of the
            // output are that zero count.
            EXPECT_EQ(KyFileExData().write(nullptr), Kcad::eOk);
        });
    }
    // 2 + 6 is the 16-bit count followed by the "AAPP" string field (2 + 4).
    EXPECT_EQ(bytes.substr(0, 2 + 6), bytesOf<uint16_t>(2) + stringField("AAPP"));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), bytesOf<uint16_t>(0)) << "no object, no data";

    KcDbObjectPointer<KcDbObject> target(database.blockTableId(), KcDb::kForWrite);
    ASSERT_EQ(target.m_openStatus, Kcad::eOk);
    files.read("xdata", bytes, false, false, [&](KyFileReadStream&) {
        KyFilePendingExData pending;
        // Neither chain has references, so both go straight onto the object and nothing is left
        // pending.
        ASSERT_EQ(KyFileExData().read(target.m_pObject, pending), Kcad::eOk);
        EXPECT_TRUE(pending.empty());
    });
    const KyXdataMap* back = target.m_pObject->GetInnerExData();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ(nodeCount(back->at("AAPP")), 7);
    EXPECT_STREQ(back->at("ZAPP")->value.string, "z");
}

TEST_F(KyFileExDataTest, FirstChainOfANameCountsAndReferencesWaitForTheCaller)
{
    KywebFiles files;
    // The prefix of a one-node text chain; the text's own string field follows it in each use.
    const std::string text = chainHead(1) + bytesOf<int16_t>(1000) + char(KyFileResbufObject::kText);
    // Three entries: APP twice with different text, and EMPTY with a chain of no nodes. The count
    // field counts entries, not distinct names.
    const std::string twice = bytesOf<uint16_t>(3) + stringField("APP") + text + stringField("first") +
                              stringField("APP") + text + stringField("second") + stringField("EMPTY") + chainHead(0);
    // One application whose single -8000 node refers to key 44.
    const std::string withReference = bytesOf<uint16_t>(1) + stringField("APP") + chainHead(1) +
                                      bytesOf<int16_t>(-8000) + char(KyFileResbufObject::kIdValue) +
                                      bytesOf<int64_t>(44);
    KcDbDatabase database;
    KcDbObjectPointer<KcDbObject> target(database.layerTableId(), KcDb::kForWrite);
    ASSERT_EQ(target.m_openStatus, Kcad::eOk);

    files.read("twice", twice, false, false, [&](KyFileReadStream&) {
        KyFilePendingExData pending;
        ASSERT_EQ(KyFileExData().read(target.m_pObject, pending), Kcad::eOk);
    });
    ASSERT_NE(target.m_pObject->GetInnerExData(), nullptr);
    // Only APP survives: the empty chain is dropped, and the second APP chain loses to the first.
    ASSERT_EQ(target.m_pObject->GetInnerExData()->size(), 1u) << "the empty chain is dropped";
    EXPECT_STREQ(target.m_pObject->GetInnerExData()->at("APP")->value.string, "first");

    files.read("ref", withReference, false, false, [&](KyFileReadStream&) {
        KyFilePendingExData pending;
        // A chain that holds a reference goes into pending under its application name together
        // with its keys, and the object's data is left as it was.
        ASSERT_EQ(KyFileExData().read(target.m_pObject, pending), Kcad::eOk);
        ASSERT_EQ(pending.chains().size(), 1u);
        EXPECT_EQ(pending.chains().at("APP").keys, (std::vector<int64_t>{44}));
        EXPECT_STREQ(target.m_pObject->GetInnerExData()->at("APP")->value.string, "first") << "the object waits";
    });
    files.read("none", withReference, false, false, [&](KyFileReadStream&) {
        KyFilePendingExData pending;
        // With no object the data is still read through, and nothing is kept as pending.
        ASSERT_EQ(KyFileExData().read(nullptr, pending), Kcad::eOk);
        EXPECT_TRUE(pending.empty());
    });
    // Cutting 17 bytes removes EMPTY's field (7) and head (5) plus the last 5 bytes of "second"'s
    // 8-byte field, so the data ends partway through a string. The read fails and pending stays
    // empty.
    files.read("cut", twice.substr(0, twice.size() - 17), false, false, [&](KyFileReadStream&) {
        KyFilePendingExData pending;
        EXPECT_EQ(KyFileExData().read(nullptr, pending), Kcad::eMemoryFilerExhausted);
        EXPECT_TRUE(pending.empty());
    });
}
