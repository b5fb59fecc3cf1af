#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

#include "KcDbLine.h"
#include "KcDbObject.h"
#include "KcDbObjectImp.h"
#include "database/KyObjectPool.h"

namespace
{
// A host's database object of 16 + `Payload` bytes (rounded up to its
// alignment), whose payload is filled with one stamp byte.
template <size_t Payload, size_t Alignment = alignof(void*)>
class ObjectPoolHostObject : public KcDbObject
{
public:
    explicit ObjectPoolHostObject(unsigned char stamp = 0) { std::memset(m_payload, stamp, Payload); }
    bool stampedWith(unsigned char stamp) const
    {
        for (unsigned char byte : m_payload) {
            if (byte != stamp)
                return false;
        }
        return true;
    }

private:
    alignas(Alignment) unsigned char m_payload[Payload];
};

using ObjectPoolSmallHost = ObjectPoolHostObject<48>;
using ObjectPoolAlignedHost = ObjectPoolHostObject<32, 16>;
using ObjectPoolLargestHost = ObjectPoolHostObject<KyObjectPool::kLargestPooledSize - 16>;
using ObjectPoolLargeHost = ObjectPoolHostObject<KyObjectPool::kLargestPooledSize - 8>;
using ObjectPoolHugeHost = ObjectPoolHostObject<4 * KyObjectPool::kLargestPooledSize>;

// Fails at construction, after its memory was taken.
class ObjectPoolThrowingHost : public ObjectPoolHostObject<24>
{
public:
    ObjectPoolThrowingHost() { throw std::runtime_error("refused"); }
};

// Makes `count` objects of T stamped with `stamp`; true when all are
// distinct, still carry their stamp once all are made, and are freed.
template <typename T>
bool objectPoolRoundTrip(int count, unsigned char stamp)
{
    std::vector<T*> made;
    std::set<const void*> addresses;
    for (int i = 0; i < count; ++i) {
        made.push_back(new T(stamp));
        addresses.insert(made.back());
    }
    bool intact = addresses.size() == made.size();
    for (T* object : made) {
        intact = intact && object->stampedWith(stamp);
        delete object;
    }
    return intact;
}
} // namespace

TEST(KyObjectPool, FreedObjectsHandTheirSlotsBackLastInFirstOut)
{
    if (KyObjectPool::kBypassed)
        GTEST_SKIP() << "the sanitizers' allocator serves database objects";
    KcDbLine* first = new KcDbLine();
    KcDbLine* second = new KcDbLine();
    KcDbLine* third = new KcDbLine();
    const void* firstAddress = first;
    const void* secondAddress = second;
    const void* thirdAddress = third;
    delete first;
    delete third;
    delete second;

    KcDbLine* again = new KcDbLine(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6));
    EXPECT_EQ(secondAddress, static_cast<const void*>(again));
    EXPECT_EQ(KcGePoint3d(4, 5, 6), again->endPoint());
    KcDbObject* plain = new KcDbObject();
    EXPECT_NE(thirdAddress, static_cast<const void*>(plain)) << "a line's slot went to an object of another size";
    KcDbLine* next = new KcDbLine();
    EXPECT_EQ(thirdAddress, static_cast<const void*>(next));
    KcDbLine* last = new KcDbLine();
    EXPECT_EQ(firstAddress, static_cast<const void*>(last));
    delete plain;
    delete next;
    delete last;
    delete again;
}

TEST(KyObjectPool, HostObjectDeletedThroughTheBaseGoesBackToItsOwnSize)
{
    if (KyObjectPool::kBypassed)
        GTEST_SKIP() << "the sanitizers' allocator serves database objects";
    // Of a size of its own: neither the base's nor that of the implementation
    // object every object makes from the same pool.
    static_assert(sizeof(ObjectPoolSmallHost) != sizeof(KcDbObject), "the host class needs a size of its own");
    static_assert(sizeof(ObjectPoolSmallHost) != sizeof(KcDbObjectImp), "the host class needs a size of its own");
    KcRxObject* host = new ObjectPoolSmallHost(7);
    const void* hostAddress = host;
    delete host;

    // Freed with the base's size, the slot would be the next plain object's.
    KcDbObject* plain = new KcDbObject();
    EXPECT_NE(hostAddress, static_cast<const void*>(plain));
    ObjectPoolSmallHost* again = new ObjectPoolSmallHost(9);
    EXPECT_EQ(hostAddress, static_cast<const void*>(again));
    EXPECT_TRUE(again->stampedWith(9));
    delete again;
    delete plain;
}

TEST(KyObjectPool, ObjectsOfEverySizeLiveAndDieIntact)
{
    // Sizes about the largest pooled one; larger objects come from the
    // global operator new and must go back there.
    EXPECT_TRUE(objectPoolRoundTrip<ObjectPoolSmallHost>(500, 0x11));
    EXPECT_TRUE(objectPoolRoundTrip<ObjectPoolLargestHost>(500, 0x22));
    EXPECT_TRUE(objectPoolRoundTrip<ObjectPoolLargeHost>(500, 0x33));
    EXPECT_TRUE(objectPoolRoundTrip<ObjectPoolHugeHost>(500, 0x44));
    static_assert(sizeof(ObjectPoolLargestHost) == KyObjectPool::kLargestPooledSize, "at the bound");
    static_assert(sizeof(ObjectPoolLargeHost) > KyObjectPool::kLargestPooledSize, "beyond the bound");
}

TEST(KyObjectPool, ObjectsAreAlignedAsTheirClassAsks)
{
    // Slots of 8-byte sizes in between, so that a 16-byte class does not
    // land on its alignment by chance.
    std::vector<KcDbObject*> made;
    bool aligned = true;
    for (int i = 0; i < 64; ++i) {
        made.push_back(new ObjectPoolHostObject<8>());
        auto* object = new ObjectPoolAlignedHost(1);
        made.push_back(object);
        aligned = aligned && reinterpret_cast<uintptr_t>(object) % alignof(ObjectPoolAlignedHost) == 0;
    }
    EXPECT_EQ(16u, alignof(ObjectPoolAlignedHost));
    EXPECT_TRUE(aligned);
    for (KcDbObject* object : made)
        delete object;
}

TEST(KyObjectPool, FailedConstructionGivesTheMemoryBack)
{
    // Without the memory given back, the sanitizers' build reports a leak.
    EXPECT_THROW(new ObjectPoolThrowingHost(), std::runtime_error);
    if (KyObjectPool::kBypassed)
        return;
    auto* probe = new ObjectPoolHostObject<24>();
    const void* probeAddress = probe;
    delete probe;
    // The failed object takes the freed slot, and must hand it on.
    EXPECT_THROW(new ObjectPoolThrowingHost(), std::runtime_error);
    auto* next = new ObjectPoolHostObject<24>();
    EXPECT_EQ(probeAddress, static_cast<const void*>(next));
    delete next;
}

TEST(KyObjectPool, PlacementNewBuildsInTheCallersMemory)
{
    alignas(ObjectPoolSmallHost) unsigned char storage[sizeof(ObjectPoolSmallHost)];
    auto* object = new (storage) ObjectPoolSmallHost(0x5a);
    EXPECT_EQ(static_cast<void*>(object), static_cast<void*>(storage));
    EXPECT_TRUE(object->stampedWith(0x5a));
    object->~ObjectPoolSmallHost();
}

TEST(KyObjectPool, HugeRequestThrowsBadAlloc)
{
    // A request beyond the pool goes to the global operator new.
#if defined(__SANITIZE_THREAD__)
    constexpr bool kSanitizersAllocate = true;
#else
    constexpr bool kSanitizersAllocate = KyObjectPool::kBypassed;
#endif
    if (kSanitizersAllocate)
        GTEST_SKIP() << "the sanitizers' allocator reports an oversized request itself";
    EXPECT_THROW(KcDbObject::operator new(SIZE_MAX / 2), std::bad_alloc);
}

TEST(KyObjectPool, ThreadsMakeAndFreeObjectsAtOnce)
{
    // Each thread keeps a batch of objects stamped with its number alive
    // while the others make and free theirs: a slot handed to two threads
    // shows as a foreign stamp.
    constexpr int kThreads = 6;
    constexpr int kRounds = 300;
    constexpr int kBatch = 48;
    std::vector<int> spoiled(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &spoiled] {
            const auto stamp = static_cast<unsigned char>(t + 1);
            for (int round = 0; round < kRounds; ++round) {
                std::vector<ObjectPoolSmallHost*> small;
                std::vector<KcDbLine*> lines;
                for (int i = 0; i < kBatch; ++i) {
                    small.push_back(new ObjectPoolSmallHost(stamp));
                    lines.push_back(new KcDbLine(KcGePoint3d(t, i, 0), KcGePoint3d(t, i, round)));
                }
                for (int i = 0; i < kBatch; ++i) {
                    if (!small[i]->stampedWith(stamp) || lines[i]->endPoint() != KcGePoint3d(t, i, round))
                        ++spoiled[t];
                    delete small[i];
                    delete lines[i];
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::vector<int>(kThreads, 0), spoiled);
}

TEST(KyObjectPool, SlotsAThreadFreedGoBackToTheOthersWhenItEnds)
{
    if (KyObjectPool::kBypassed)
        GTEST_SKIP() << "the sanitizers' allocator serves database objects";
    // Made here, freed on a thread that makes nothing itself and then ends,
    // taken again by a thread whose own lists are still empty.
    using Host = ObjectPoolHostObject<216>;
    std::vector<Host*> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(new Host(static_cast<unsigned char>(i)));
    const void* lastFreed = made.back();
    std::thread([&made] {
        for (Host* object : made)
            delete object;
    }).join();
    const void* takenAgain = nullptr;
    std::thread([&takenAgain] {
        Host* object = new Host(1);
        takenAgain = object;
        delete object;
    }).join();
    EXPECT_EQ(lastFreed, takenAgain);
}

TEST(KyObjectPool, SlotsFreedInBatchesAreTakenOnceEach)
{
    if (KyObjectPool::kBypassed)
        GTEST_SKIP() << "the sanitizers' allocator serves database objects";
    // One thread frees many objects, which its list gives back to the shared
    // lists in batches; four threads then take them at once, each keeping
    // what it made alive: every slot goes to one object, and the batches,
    // freed last, are the first taken.
    using Host = ObjectPoolHostObject<120>;
    constexpr int kFreed = 2000;
    constexpr int kThreads = 4;
    constexpr int kMade = 600;
    std::set<const void*> freed;
    std::thread([&freed] {
        std::vector<Host*> made;
        for (int i = 0; i < kFreed; ++i)
            made.push_back(new Host(0x77));
        for (Host* object : made) {
            freed.insert(object);
            delete object;
        }
    }).join();
    std::vector<std::vector<Host*>> taken(kThreads);
    std::vector<int> spoiled(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &taken, &spoiled] {
            const auto stamp = static_cast<unsigned char>(t + 1);
            for (int i = 0; i < kMade; ++i)
                taken[t].push_back(new Host(stamp));
            for (Host* object : taken[t])
                spoiled[t] += object->stampedWith(stamp) ? 0 : 1;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<const void*> addresses;
    size_t takenAgain = 0;
    for (const std::vector<Host*>& objects : taken) {
        for (Host* object : objects) {
            addresses.insert(object);
            takenAgain += freed.count(object);
        }
    }
    EXPECT_EQ(std::vector<int>(kThreads, 0), spoiled);
    EXPECT_EQ(size_t(kThreads * kMade), addresses.size());
    // All but the slots left on the freeing thread's own list at its end.
    EXPECT_GE(takenAgain, size_t(kFreed - 256));
    for (const std::vector<Host*>& objects : taken) {
        for (Host* object : objects)
            delete object;
    }
}

namespace
{
// Of a size no other test makes, so that its slots are mostly freshly carved.
using ObjectPoolRunHost = ObjectPoolHostObject<232>;
constexpr uintptr_t kObjectPoolTestPage = 4096;

// Pages holding slots of more than one of `threads` threads that make
// `count` objects each at once. No thread ends before all have made theirs,
// as the slots an ending thread leaves go to the others.
size_t objectPoolPagesOfSeveralThreads(int threads, int count)
{
    std::vector<std::vector<ObjectPoolRunHost*>> made(threads);
    std::vector<std::thread> running;
    std::atomic<int> finished{0};
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([t, count, threads, &made, &finished] {
            for (int i = 0; i < count; ++i)
                made[t].push_back(new ObjectPoolRunHost(static_cast<unsigned char>(t)));
            finished.fetch_add(1);
            while (finished.load() < threads)
                std::this_thread::yield();
        });
    }
    for (std::thread& thread : running)
        thread.join();
    std::map<uintptr_t, std::set<int>> threadsOfPage;
    for (int t = 0; t < threads; ++t) {
        for (ObjectPoolRunHost* object : made[t]) {
            const auto address = reinterpret_cast<uintptr_t>(object);
            threadsOfPage[address / kObjectPoolTestPage].insert(t);
            threadsOfPage[(address + sizeof(ObjectPoolRunHost) - 1) / kObjectPoolTestPage].insert(t);
            delete object;
        }
    }
    size_t shared = 0;
    for (const auto& page : threadsOfPage)
        shared += page.second.size() > 1 ? 1 : 0;
    return shared;
}
} // namespace

TEST(KyObjectPool, ThreadsCarveTheirSlotsFromPagesOfTheirOwn)
{
    if (KyObjectPool::kBypassed)
        GTEST_SKIP() << "the sanitizers' allocator serves database objects";
    // Threads making objects at once: a page holding slots of two of them
    // makes each take the other's cache lines away as it works. Slots freed
    // before, by other tests, are handed out again wherever they lie: the
    // check runs in a process of its own, where the slots are new.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const size_t shared = objectPoolPagesOfSeveralThreads(4, 3000);
            std::fprintf(stderr, "%zu pages hold slots of several threads", shared);
            std::fflush(stderr);
            ::_exit(shared == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(KyObjectPool, ThreadsThatComeAndGoCarveFromThePagesOthersLeft)
{
    if (KyObjectPool::kBypassed)
        GTEST_SKIP() << "the sanitizers' allocator serves database objects";
    // One thread after another makes a few objects that outlive it; each
    // carves from what the ones before left unused, not from a run of its
    // own that it leaves almost whole.
    constexpr int kThreads = 100;
    constexpr int kMade = 70;
    std::vector<ObjectPoolRunHost*> made;
    for (int t = 0; t < kThreads; ++t) {
        std::thread([&made] {
            for (int i = 0; i < kMade; ++i)
                made.push_back(new ObjectPoolRunHost(1));
        }).join();
    }
    // 7,000 slots of 248 bytes fill about 27 runs of 16 pages; a run of its
    // own per thread would spread them over 100 and more.
    std::set<uintptr_t> runs;
    for (ObjectPoolRunHost* object : made)
        runs.insert(reinterpret_cast<uintptr_t>(object) / (16 * kObjectPoolTestPage));
    EXPECT_LE(runs.size(), 60u);
    for (ObjectPoolRunHost* object : made)
        delete object;
}
