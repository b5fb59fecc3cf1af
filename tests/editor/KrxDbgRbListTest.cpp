#include <gtest/gtest.h>

#include "KrxDbgRbList.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"

namespace
{
// A chain of short nodes with the values given, in order.
resbuf* shortChain(std::initializer_list<int> values)
{
    resbuf* head = nullptr;
    resbuf** link = &head;
    for (int value : values) {
        *link = Ky::kcutNewRb(70);
        (*link)->value.shortValue = int16_t(value);
        link = &(*link)->next;
    }
    return head;
}

std::vector<int> valuesOf(const resbuf* chain)
{
    std::vector<int> values;
    for (; chain; chain = chain->next)
        values.push_back(chain->value.shortValue);
    return values;
}
} // namespace

TEST(KrxDbgRbList, TakesOverAChainAndCutsItAtTheTail)
{
    resbuf* chain = shortChain({1, 2, 3});
    resbuf* third = chain->next->next;
    KrxDbgRbList list(chain);
    EXPECT_EQ(list.length(), 3);
    EXPECT_EQ(list.data(), chain);

    resbuf* tail = list.detachTail();
    EXPECT_EQ(tail, third);
    EXPECT_EQ(tail->next, nullptr);
    EXPECT_EQ(list.length(), 2);
    // The tail moved back: a node added now follows the second.
    list.addTail(tail);
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 3}));

    list.addHead(shortChain({0}));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{0, 1, 2, 3}));
    list.removeHead();
    list.removeTail();
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2}));
    list.addTail(shortChain({4}));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 4}));
}

TEST(KrxDbgRbList, DetachRefusesNodesAndRunsOutsideTheChain)
{
    KrxDbgRbList list(shortChain({1, 2, 3, 4}));
    KrxDbgRbList other(shortChain({9}));
    resbuf* second = list.data()->next;
    resbuf* third = second->next;

    EXPECT_EQ(list.detach(other.data()), nullptr);
    EXPECT_EQ(list.detach(other.data(), other.data()), nullptr);
    EXPECT_EQ(list.detach(third, second), nullptr) << "to before from";
    EXPECT_EQ(list.detach(second, other.data()), nullptr) << "to outside the chain";
    EXPECT_EQ(list.detach(nullptr), nullptr);
    EXPECT_EQ(list.detach(second, nullptr), nullptr);
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(valuesOf(other), (std::vector<int>{9}));

    // An inner run keeps its links; the list closes the gap.
    resbuf* run = list.detach(second, third);
    EXPECT_EQ(valuesOf(run), (std::vector<int>{2, 3}));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 4}));
    Ky::kcutRelRb(run);

    // Removing a stranger changes nothing.
    list.remove(other.data());
    EXPECT_EQ(list.length(), 2);
    EXPECT_EQ(other.length(), 1);
}

TEST(KrxDbgRbList, DetachingFromHeadToTailEmptiesTheList)
{
    resbuf* chain = shortChain({1, 2, 3});
    KrxDbgRbList list(chain);
    resbuf* whole = list.detach(chain, Ky::GetLastResBuf(chain));
    EXPECT_EQ(whole, chain);
    EXPECT_EQ(valuesOf(whole), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.length(), 0);
    EXPECT_EQ(list.detachHead(), nullptr);
    // An emptied list grows again from both ends.
    list.addTail(shortChain({5}));
    list.addHead(shortChain({4}));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{4, 5}));
    Ky::kcutRelRb(whole);
}

TEST(KrxDbgRbList, AppendMovesEveryNodeOnce)
{
    // Under AddressSanitizer a node freed by both lists, or by neither, fails.
    KrxDbgRbList list(shortChain({1}));
    KrxDbgRbList other(shortChain({2, 3}));
    list.append(other);
    EXPECT_TRUE(other.isEmpty());
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 3}));
    list.addTail(shortChain({4}));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 3, 4}));

    KrxDbgRbList empty;
    empty.append(list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(empty.length(), 4);
    empty.append(list);
    list.append(list);
    EXPECT_EQ(empty.length(), 4);
}

TEST(KrxDbgRbList, OwnershipChangesHands)
{
    KrxDbgRbList list(shortChain({1, 2}));
    list.adoptData(nullptr);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.orphanData(), nullptr);

    list.adoptData(shortChain({3, 4}));
    list.addTail(shortChain({5}));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{3, 4, 5}));
    resbuf* given = list.orphanData();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(valuesOf(given), (std::vector<int>{3, 4, 5}));

    // A copy shares the nodes until one side gives them up.
    KrxDbgRbList first(given);
    KrxDbgRbList second(first);
    EXPECT_EQ(second.data(), first.data());
    EXPECT_EQ(second.length(), 3);
    second.orphanData();
    first.removeAll();
    EXPECT_TRUE(first.isEmpty());
}

// The private addToEmptyList is reached through addHead and addTail: on a
// list that is not empty they link, never replace.
TEST(KrxDbgRbList, AddingToAListThatIsNotEmptyKeepsItsNodes)
{
    KrxDbgRbList list(shortChain({1}));
    list.addHead(shortChain({0}));
    list.addTail(shortChain({2}));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{0, 1, 2}));
    list.addTail(nullptr);
    list.addHead(nullptr);
    EXPECT_EQ(valuesOf(list), (std::vector<int>{0, 1, 2}));
}
