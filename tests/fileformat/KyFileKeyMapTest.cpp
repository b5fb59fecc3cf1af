/*
 * Tests the key maps that stand between object ids and the numbers a kyweb stream stores. On
 * write, a KyFileWriteKeys is installed on the stream before the filer is built, and each id the
 * filer writes becomes a save number given in order of first mention, with the null id stored as
 * 0. On read, a KyFileReadKeys turns each distinct stored key into one placeholder id, taken from
 * a pool that lives on after the read ends, while setId and idOf map keys to the ids of records
 * read. The last test drives keyOfValue alone, with many values and several reservations.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbDatabase.h"
#include "KcDbObject.h"
#include "KyIdList.h"
#include "KyKywebTestSupport.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyFileKeyMap.h"

class KyFileKeyMapTest : public EngineTest
{
};

namespace
{

// The ids of a new drawing's tables, in a fixed order.
std::vector<KcDbObjectId> tableIds(const KcDbDatabase& database)
{
    // These four ids are distinct tables of one database; the first test writes only three of
    // them, so the fourth shows what an id never mentioned gets.
    return {database.blockTableId(), database.layerTableId(), database.linetypeTableId(),
            database.textStyleTableId()};
}

bool containsBytes(const std::string& haystack, int64_t value)
{
    // Searches for the stored bytes of value anywhere in the output, so a raw old id written into
    // the record is caught wherever it lands.
    return haystack.find(bytesOf(value)) != std::string::npos;
}
} // namespace

TEST_F(KyFileKeyMapTest, WrittenKeysAreSaveNumbersInOrderOfFirstMentionAndCarryNoAddress)
{
    KcDbDatabase database;
    const std::vector<KcDbObjectId> ids = tableIds(database);
    KywebFiles files;
    // Each call builds a fresh KyFileWriteKeys, so two equal saves show that the numbers depend
    // only on the order of the walk and not on state left by an earlier save.
    const auto save = [&]() {
        KyFileWriteKeys keys;
        std::string bytes = files.write("f", false, false, [&](KyStream& stream) {
            keys.install(stream);
            KyFileFiler filer(nullptr, 1, nullptr, false);
            // The mentions go ids[2], null, ids[0], ids[2], ids[1], so the keys stored are 1, 0,
            // 2, 1 and 3: a repeated id reuses its first number whatever pointer or ownership kind
            // it is written as.
            filer.writeObjectId(ids[2]);
            filer.writeHardOwnershipId(KcDbObjectId());
            filer.writeSoftPointerId(ids[0]);
            filer.writeHardPointerId(ids[2]);
            filer.writeSoftOwnershipId(ids[1]);
        });
        EXPECT_EQ(keys.size(), 3u) << "the null id is not numbered";
        // ids[3] was never written, so asking for it after the walk numbers it 4, one past the
        // three keys already handed out.
        EXPECT_EQ(keys.keyOf(ids[3]), 4) << "a new id takes the next number";
        EXPECT_EQ(keys.keyOf(ids[0]), 2);
        return bytes;
    };
    const std::string first = save();
    EXPECT_EQ(first, bytesOf<int64_t>(1) + bytesOf<int64_t>(0) + bytesOf<int64_t>(2) + bytesOf<int64_t>(1) +
                         bytesOf<int64_t>(3));
    for (const KcDbObjectId& id : ids)
        EXPECT_FALSE(containsBytes(first, id.asOldId()));
    EXPECT_EQ(save(), first) << "a second save of the same walk gives the same bytes";
}

TEST_F(KyFileKeyMapTest, KeyModeIdsArePlaceholdersThatOpenNothingEvenForTheValueOfALiveId)
{
    KcDbDatabase database;
    const KcDbObjectId live = database.layerTableId();
    ASSERT_TRUE(live.isValid());
    KywebFiles files;
    // The record holds key 0, the live layer table's old id used as a key, key 77, and that same
    // key again, so even a live id's value read as a key must give only a placeholder.
    const std::string stored = bytesOf<int64_t>(0) + bytesOf<int64_t>(live.asOldId()) + bytesOf<int64_t>(77) +
                               bytesOf<int64_t>(live.asOldId());
    KcDbObjectId escaped;
    files.read("f", stored, false, false, [&](KyFileReadStream& stream) {
        KyFileReadKeys keys;
        keys.install(stream);
        KyFileFiler filer(nullptr, 1, nullptr, true);
        KcDbObjectId zero, first, other, again;
        EXPECT_EQ(filer.readObjectId(zero), Kcad::eOk);
        EXPECT_EQ(filer.readObjectId(first), Kcad::eOk);
        EXPECT_EQ(filer.readObjectId(other), Kcad::eOk);
        EXPECT_EQ(filer.readObjectId(again), Kcad::eOk);
        EXPECT_TRUE(zero.isNull());
        EXPECT_NE(first, live) << "a stored key never becomes the id it names in the writing process";
        // The second and fourth keys are equal and share one placeholder; with 77 distinct from
        // it, two placeholders are made in all.
        EXPECT_EQ(again, first) << "one placeholder per distinct key";
        EXPECT_NE(other, first);
        EXPECT_EQ(keys.placeholderCount(), 2u);
        for (const KcDbObjectId& id : {first, other}) {
            EXPECT_FALSE(id.isNull());
            EXPECT_TRUE(KyFileReadKeys::isPlaceholder(id));
            EXPECT_FALSE(id.isValid());
            KcDbObject* object = nullptr;
            // Opening a placeholder reports eNullObjectId and leaves the object pointer null.
            EXPECT_EQ(KyIdList::OpenObject(id, KcDb::kForRead, true, object), Kcad::eNullObjectId);
            EXPECT_EQ(object, nullptr);
            KcDbObjectId fromOutside;
            // Turning a placeholder's old-id value back into an id from outside gives the null id,
            // so only the key map can produce one.
            EXPECT_TRUE(fromOutside.setFromOldId(id.asOldId()).isNull()) << "no host can hand one back";
        }
        EXPECT_FALSE(KyFileReadKeys::isPlaceholder(live));
        // Copied out so the id can still be checked after the read and its key map are gone.
        escaped = first;
    });
    // The pool outlives the read: the escaped id still tests safely, and the
    // next read takes the same entry again.
    EXPECT_TRUE(KyFileReadKeys::isPlaceholder(escaped));
    EXPECT_FALSE(escaped.isValid());
    KyFileReadKeys next;
    // The first placeholder of a fresh KyFileReadKeys is the same pool entry the earlier read
    // handed out, even for a different key value; key 0 still gives the null id.
    EXPECT_EQ(next.placeholderOf(5), escaped);
    EXPECT_TRUE(next.placeholderOf(0).isNull());
}

TEST(KyFileReadKeys, KnowsOnlyTheKeysOfRecordsRead)
{
    // Sets the protected m_id directly so ids with chosen values can be made without a database.
    struct Id : KcDbObjectId
    {
        explicit Id(int64_t value) { m_id = value; }
    };
    KyFileReadKeys keys;
    // Key 0 is given an id here only to show that idOf(0) still answers null.
    keys.setId(9, Id(0x1000));
    keys.setId(0, Id(0x2000));
    EXPECT_EQ(keys.idOf(9).asOldId(), 0x1000);
    EXPECT_TRUE(keys.idOf(0).isNull()) << "key 0 names no object";
    EXPECT_TRUE(keys.idOf(10).isNull()) << "a key no record carried";
    keys.setId(9, Id(0x3000));
    EXPECT_EQ(keys.idOf(9).asOldId(), 0x3000) << "the last record read with a key wins";
    // setId records real ids only; it makes no placeholders.
    EXPECT_EQ(keys.placeholderCount(), 0u);
}

TEST(KyFileWriteKeys, KeysStayTheFirstMentionOrderThroughGrowthAndReservation)
{
    // Addresses of objects side by side, and values that share a hash slot's
    // low bits, named twice in a shuffled order.
    std::vector<int64_t> values;
    // Value 1 is 0x7f0000001030 and value 3000 is 0x7f0000024a00; the next 1000 values start at 1
    // << 32, each with all 32 low bits zero.
    for (int64_t i = 1; i <= 3000; ++i)
        values.push_back(0x7f0000001000 + i * 48);
    for (int64_t i = 1; i <= 1000; ++i)
        values.push_back(i << 32);
    // Reserving nothing, too little (10) or exactly all 4000 entries must not change the
    // numbering, so growing the table while inserting keeps first-mention order.
    for (const size_t reserved : {size_t(0), size_t(10), values.size()}) {
        KyFileWriteKeys keys;
        keys.reserve(reserved);
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(keys.keyOfValue(values[i]), int64_t(i + 1)) << "reserved " << reserved;
        // The reverse pass looks every value up again; each must return its first number, so a
        // second mention never renumbers.
        for (size_t i = values.size(); i-- > 0;)
            ASSERT_EQ(keys.keyOfValue(values[i]), int64_t(i + 1)) << "reserved " << reserved;
        EXPECT_EQ(keys.size(), values.size());
        EXPECT_EQ(keys.keyOfValue(0), 0);
        // -5 is new and takes 4001, one past the last value; 0 gives 0 and is not counted in size.
        EXPECT_EQ(keys.keyOfValue(-5), int64_t(values.size() + 1));
    }
}
