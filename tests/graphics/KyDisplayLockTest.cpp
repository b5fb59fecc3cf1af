/*
 * Checks KyDisplayLock on its own and as the display code uses it. The first test nests exclusive
 * and shared holds on one thread and takes holds from other threads; a join that would hang is
 * what shows a hold was not given back. The fixture fills a display handle with 64 small line
 * units, and the threaded tests use Gate objects to stop threads at known points. In those tests a
 * fast-exit walk must hold off a reset but not a second walk, and a held selection result must
 * hold off filing until Del. Queries racing removals and filing must never meet a unit of kind 0.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "KyCADApp.h"
#include "KyDisplay.h"
#include "KyDisplayLock.h"
#include "KyDisplayParam.h"
#include "KyLineGraphProperty.h"
#include "KyVBOFormats.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;

// A one-way gate: threads wait until it is opened.
class Gate
{
public:
    // Sets the flag under the mutex before notifying, so a waiter cannot check the flag and then
    // miss the wake-up.
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate makes a wait after open return at once and absorbs spurious wake-ups.
        m_opened.wait(lock, [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

TEST(DisplayLock, TheExclusiveHolderTakesItAgainInEitherForm)
{
    KyDisplayLock lock;
    EXPECT_FALSE(lock.isHeldExclusivelyHere());
    {
        KyDisplayLock::Exclusive outer(&lock);
        EXPECT_TRUE(lock.isHeldExclusivelyHere());
        // The exclusive holder takes the lock again, exclusively and shared, without blocking
        // itself.
        KyDisplayLock::Exclusive inner(&lock);
        KyDisplayLock::Shared read(&lock);
        EXPECT_TRUE(lock.isHeldExclusivelyHere());
        // Another thread sees the lock taken.
        bool otherGotIt = true;
        // isHeldExclusivelyHere is per thread, so a thread that holds nothing gets false.
        std::thread([&] { otherGotIt = lock.isHeldExclusivelyHere(); }).join();
        EXPECT_FALSE(otherGotIt);
    }
    EXPECT_FALSE(lock.isHeldExclusivelyHere());
    {
        // Nested shared holds on one thread, and a shared hold of another
        // thread at the same time.
        KyDisplayLock::Shared first(&lock);
        KyDisplayLock::Shared second(&lock);
        // This join would hang if this thread's shared holds kept another thread's shared hold
        // out.
        std::thread([&] { KyDisplayLock::Shared other(&lock); }).join();
    }
    // Everything was given back: an exclusive hold comes at once.
    std::thread([&] { KyDisplayLock::Exclusive again(&lock); }).join();
    // Exclusive accepts a null lock pointer.
    KyDisplayLock::Exclusive none(nullptr);
}

// A handle without a view holding a grid of small line units, one per entity.
class DisplayLockThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handle has no view; its store and view data are read from the handle struct.
        handle = KyDisplay::InitDisplay(nullptr);
        ASSERT_NE(handle, nullptr);
        store = static_cast<KyDisplay::stuDisplayHandle*>(handle)->pSpaceData;
        viewData = static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData;
        for (int i = 0; i < kUnits; ++i)
            ASSERT_TRUE(file(i));
    }
    void TearDown() override { KyDisplay::Release(handle); }

    // The unit of entity `id`, in a row along x in drawing coordinates 0 to 100,
    // made, given its kind and filed under one hold, as the builders do.
    Unit* file(int64_t id)
    {
        // Making the unit, giving it its kind through BulidLine and filing it all happen under one
        // exclusive hold on the store's own lock. That is the lock the walks and queries contend
        // for.
        KyDisplayLock::Exclusive making(store->displayLock());
        // Ids wrap round the row, so id 65 gives x = 1 * 100 / 64 = 1.5625. Each unit spans 0.05
        // in drawing units, starting at y = 10.
        const double x = double(id % kUnits) * 100.0 / kUnits;
        Unit* unit = nullptr;
        if (!store->BulidGraphUnitNew(&param, 0, unit, viewData->DxToLxDouble(x), viewData->DyToLyDouble(10),
                                      viewData->DxToLxDouble(x + 0.05), viewData->DyToLyDouble(10.05), id, true,
                                      nullptr, false, false, 1))
            return nullptr;
        SpaceData::BulidLine(unit, &shown);
        return store->AddGraphUnit(unit) ? unit : nullptr;
    }
    // Fast-exit walk over the row; `hit` gets every unit.
    bool walk(const std::function<void(Unit*)>& hit)
    {
        // The box from x -1 to 101 and y 0 to 20 takes in every unit the fixture files.
        return KyDisplay::GetFastSelectDataForFastExitWhenMessage(-1, 0, 101, 20, handle, SpaceData::kGetBox,
                                                                  nullptr, hit, false, 0);
    }

    static constexpr int kUnits = 64;
    KyVBO::KyVBODisableAssert noContext;
    void* handle = nullptr;
    SpaceData* store = nullptr;
    KyViewData* viewData = nullptr;
    Ky::stuDisplayParam param;
    Ky::stuLineGraphProperty shown;
};

TEST_F(DisplayLockThreads, AFastExitWalkHoldsOffAResetButNotAnotherWalk)
{
    Gate walking, release, secondDone, resetStarted;
    std::atomic<bool> resetDone{false};
    std::atomic<int> firstHits{0};
    std::thread first([&] {
        walk([&](Unit*) {
            // Only the first hit stops: it opens walking and then waits in the callback, which
            // keeps the walk in progress.
            if (firstHits++ == 0) {
                walking.open();
                release.wait();
            }
        });
    });
    walking.wait();
    int secondHits = 0;
    std::thread second([&] {
        // This walk starts only after the first walk is stopped inside its callback.
        walk([&](Unit*) { ++secondHits; });
        secondDone.open();
    });
    std::thread reset([&] {
        resetStarted.open();
        // Expected to block until the first walk ends.
        KyDisplay::ReSetSpaceData(handle);
        resetDone = true;
    });
    // The second walk ends while the first one still waits in its callback.
    secondDone.wait();
    resetStarted.wait();
    EXPECT_EQ(secondHits, kUnits);
    // The reset thread has started but has not finished while the first walk is still held.
    EXPECT_FALSE(resetDone);
    release.open();
    first.join();
    second.join();
    reset.join();
    EXPECT_EQ(firstHits, kUnits) << "the reset waited for the whole walk";
    EXPECT_TRUE(resetDone);
    int after = 0;
    walk([&](Unit*) { ++after; });
    // After the reset, the store holds no units.
    EXPECT_EQ(after, 0);
}

TEST_F(DisplayLockThreads, AHeldResultHoldsOffFilingAndDeletesThroughItsOwnHold)
{
    Gate holding, release, filingStarted;
    std::atomic<bool> filed{false};
    std::thread holder([&] {
        std::unique_ptr<SpaceDataForGet> result(
            KyDisplay::GetFastSelectData(-1, 0, 101, 20, handle, SpaceData::kGetBox, false, 0));
        ASSERT_TRUE(result);
        holding.open();
        release.wait();
        // Del frees the units the result listed and ends its hold.
        result->Del();
    });
    holding.wait();
    std::thread filer([&] {
        filingStarted.open();
        // id kUnits + 1 gives a unit that is not in the listed set.
        filed = file(kUnits + 1) != nullptr;
    });
    filingStarted.wait();
    // Filing is still blocked behind the held result.
    EXPECT_FALSE(filed);
    release.open();
    holder.join();
    filer.join();
    EXPECT_TRUE(filed);
    // Del freed every unit it listed; the one filed afterwards is all there is.
    std::vector<int64_t> ids;
    walk([&](Unit* unit) { ids.push_back(unit->llEntityId); });
    EXPECT_EQ(ids, std::vector<int64_t>{kUnits + 1});
}

TEST_F(DisplayLockThreads, QueriesBesideAChangingAndPaintedStoreSeeLiveUnitsOnly)
{
    std::atomic<bool> done{false};
    std::atomic<int> deadSeen{0};
    std::atomic<int> queries{0};
    std::thread reader([&] {
        while (!done) {
            {
                std::unique_ptr<SpaceDataForGet> result(
                    KyDisplay::GetFastSelectData(-1, 0, 101, 20, handle, SpaceData::kGetCross, false, 0));
                // Counts any unit of kind 0 met through a held result's list or a fast-exit walk;
                // the test expects none.
                for (Unit* unit = result ? result->Data() : nullptr; unit; unit = unit->pNext)
                    deadSeen += unit->kind() == 0;
            }
            walk([&](Unit* unit) { deadSeen += unit->kind() == 0; });
            ++queries;
        }
    });
    // This thread plays the OpenGL thread: it removes, files and collects
    // what a paint would draw.
    KyCADApp::SetOpenGlThread(true);
    // Runs at least 300 rounds, and more until the reader has finished 20 queries, so the two
    // threads overlap.
    for (int round = 0; round < 300 || queries < 20; ++round) {
        std::unique_ptr<SpaceDataForGet> some(
            KyDisplay::GetFastSelectData(round % 100, 0, round % 100 + 5, 20, handle, SpaceData::kGetBox, false, 0));
        std::vector<Unit*> doomed;
        for (Unit* unit = some ? some->Data() : nullptr; unit; unit = unit->pNext)
            doomed.push_back(unit);
        // The result is released before the units it listed are removed and new ones filed.
        some.reset();
        for (Unit* unit : doomed)
            KyDisplay::RemoveSpaceData(unit, handle);
        for (int i = 0; i < int(doomed.size()); ++i)
            ASSERT_TRUE(file(round * kUnits + i));
        std::vector<Unit*> units;
        Unit* virtualHead = nullptr;
        Unit* staticHead = nullptr;
        // The paint collection runs under an exclusive hold that ends with each round.
        KyDisplayLock::Exclusive paint(store->displayLock());
        KyDisplay::GetDisplayDataAndVirtual(units, virtualHead, staticHead, handle);
        // Every unit listed for painting must have a kind.
        for (Unit* unit = units.empty() ? nullptr : units[0]; unit; unit = unit->pNext)
            ASSERT_NE(unit->kind(), 0u);
    }
    KyCADApp::SetOpenGlThread(false);
    done = true;
    reader.join();
    EXPECT_EQ(deadSeen, 0);
}
} // namespace
