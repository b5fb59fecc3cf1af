/*
 * Checks the ArxData defaults and engine-wide settings, the scope guards that flip ArxData flags,
 * and the CReactorControl reactor list. Most guards save the value they find and put it back on
 * exit, so nested guards unwind correctly. Two guards instead reset to a fixed value on exit, and
 * the tests pin that down. Two guards are also run from two interleaved threads to show their
 * flags are kept per thread. The ScopeGuards tests use the global Ky::arxData() without a fixture,
 * so each one must leave every flag as it found it.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ArxData.h"
#include "CReactorControl.h"
#include "KcEdCommandStack.h"
#include "KyArxScopeGuards.h"
#include "KyCommandLineFunctions.h"
#include "KyEngineFixture.h"
#include "CSetObjectFixHandle.h"
#include "database/KyArxSystemEventReactor.h"
#include "editor/KyArxSettings.h"

namespace
{
// Subsystem pointers that are filled in later start null, while the constructor itself creates
// docManager and freeJsObjectManager. The two lookup tables start empty until engine init fills
// them.
TEST(ArxData, ConstructionSetsTheDocumentedDefaults)
{
    ArxData data;
    EXPECT_EQ(data.classHierarchy, nullptr);
    EXPECT_EQ(data.sysRegistry, nullptr);
    EXPECT_EQ(data.commandStack, nullptr);
    EXPECT_EQ(data.systemEventReactor, nullptr);
    EXPECT_NE(data.docManager, nullptr);
    EXPECT_NE(data.freeJsObjectManager, nullptr);
    EXPECT_TRUE(data.rgbToIndex.empty());
    EXPECT_TRUE(data.colorNames.empty());
    EXPECT_TRUE(data.assertWrite);
    EXPECT_TRUE(data.autoTextAlignment);
    EXPECT_TRUE(data.addObjectDefaults);
    EXPECT_TRUE(data.closeOption);
    EXPECT_TRUE(data.supportTrueTypeFont);
    EXPECT_FALSE(data.calledFromRead);
    EXPECT_FALSE(data.undoEnabled);
    EXPECT_EQ(data.defaultOsnapMode, 16383);
    EXPECT_EQ(data.dimDragStatus, 0);
    EXPECT_EQ(data.dimDragSubStatus, 1);
    EXPECT_EQ(data.dragBlockRefDisplayLimit, 500);
    EXPECT_EQ(data.hatchBoundaryLimit, 8000);
    EXPECT_EQ(data.flagBits, 0u);
    EXPECT_EQ(data.addOrEraseEventMode, 0);
    EXPECT_DOUBLE_EQ(data.touchOffsetMm, 16.0);
    EXPECT_EQ(data.cursorColor, -1);
    EXPECT_DOUBLE_EQ(data.offsetArrowWidthMm, -1.0);
    EXPECT_EQ(data.cursorDotStyle, 1);
    // Releasing twice finds nothing left the second time.
    data.release();
    data.release();
    EXPECT_EQ(data.docManager, nullptr);
}

// The pending fixed handle starts as a null, default-constructed handle before anything sets one.
TEST(ArxData, FixedHandleHoldsZeroAtLoad)
{
    EXPECT_TRUE(CSetObjectFixHandle::PendingHandle().isNull());
    EXPECT_EQ(CSetObjectFixHandle::PendingHandle(), KcDbHandle());
}

using EngineState = EngineTest;

// rgbToColorIndex takes the packed word with red in the low byte, so 0x0000FF is pure red and maps
// to index 1. Both 0 and white map to 7, and a colour absent from the table gives -1. colorName
// gives text for 0 to 7 and for 256, and empty text for 8 and -1. Anonymous-name matching is
// case-sensitive.
TEST_F(EngineState, InitFillsTheColourTablesAndRegistries)
{
    ArxData& data = Ky::arxData();
    EXPECT_EQ(data.rgbToColorIndex(0), 7);
    EXPECT_EQ(data.rgbToColorIndex(0x030201), -1);
    EXPECT_EQ(data.rgbToColorIndex(0xFFFFFF), 7);
    EXPECT_EQ(data.rgbToColorIndex(0x0000FF), 1);
    EXPECT_EQ(data.rgbToColorIndex(0x808080), 8);
    EXPECT_EQ(data.colorName(256), "Bylayer");
    EXPECT_EQ(data.colorName(0), "Byblock");
    EXPECT_EQ(data.colorName(1), "Red");
    EXPECT_EQ(data.colorName(7), "White");
    EXPECT_EQ(data.colorName(8), "");
    EXPECT_EQ(data.colorName(-1), "");
    EXPECT_TRUE(data.isAnonymousName("KyDrawLinetypeShp"));
    EXPECT_FALSE(data.isAnonymousName("*U1"));
    EXPECT_FALSE(data.isAnonymousName("kydrawlinetypeshp"));
    ASSERT_NE(data.commandStack, nullptr);
    EXPECT_EQ(Ky::kcedGetArgs(), nullptr);
    EXPECT_EQ(data.commandStack->currentCommandName(), "");
    EXPECT_NE(data.sysRegistry, nullptr);
    ASSERT_NE(data.systemEventReactor, nullptr);
    EXPECT_TRUE(KySystemEventManager::getInstance()->IsRegister(data.systemEventReactor));
}

// SetArxDataFlag returns the whole flag word as it was before the change, then ORs in or clears
// the given bit. For example, setting 1 then 2 returns 0 then 1 and leaves 3; clearing 1 returns 3
// and leaves 2. Every setting is put back at the end because the engine state outlives the test.
TEST_F(EngineState, SettingsChangeTheEngineState)
{
    EXPECT_EQ(Ky::SetArxDataFlag(1, true), 0);
    EXPECT_EQ(Ky::SetArxDataFlag(2, true), 1);
    EXPECT_EQ(Ky::GetArxDataFlag(), 3);
    EXPECT_EQ(Ky::SetArxDataFlag(1, false), 3);
    EXPECT_EQ(Ky::GetArxDataFlag(), 2);
    Ky::SetArxDataFlag(2, false);

    Ky::SetIsEnableUndo(true);
    EXPECT_TRUE(Ky::IsEnableUndo());
    Ky::SetIsEnableUndo(false);
    EXPECT_FALSE(Ky::IsEnableUndo());

    Ky::SetEnableEntityAddOrEraseEvent(2);
    EXPECT_EQ(Ky::arxData().addOrEraseEventMode, 2);
    Ky::SetEnableEntityAddOrEraseEvent(0);
    Ky::SetPriorityDwgDxfLib(5);
    EXPECT_EQ(Ky::arxData().priorityDwgDxfLib, 5);
    Ky::SetPriorityDwgDxfLib(0);
}

// CDisableCloseOption saves what it finds. The inner guard therefore saves false, and only the
// outer guard's exit restores true.
TEST(ScopeGuards, NestedCloseOptionGuardsRestoreInReverseOrder)
{
    ArxData& data = Ky::arxData();
    {
        CDisableCloseOption outer;
        {
            CDisableCloseOption inner;
            EXPECT_FALSE(data.closeOption);
        }
        EXPECT_FALSE(data.closeOption);
    }
    EXPECT_TRUE(data.closeOption);
}

// KySetCallReadOpt sets calledFromRead and clears autoTextAlignment. On exit it clears
// calledFromRead outright instead of restoring it, so the inner guard's exit turns the read flag
// off while the outer guard is still alive. autoTextAlignment, by contrast, comes back from the
// saved value.
TEST(ScopeGuards, InnerReadGuardClearsTheReadFlagButRestoresAlignment)
{
    ArxData& data = Ky::arxData();
    {
        KySetCallReadOpt outer;
        EXPECT_TRUE(data.calledFromRead);
        EXPECT_FALSE(data.autoTextAlignment);
        {
            KySetCallReadOpt inner;
        }
        EXPECT_FALSE(data.calledFromRead);
        EXPECT_FALSE(data.autoTextAlignment);
    }
    EXPECT_FALSE(data.calledFromRead);
    EXPECT_TRUE(data.autoTextAlignment);
}

// CKyFastIntersectWith installs its callback and sets fastIntersection. The inner guard's exit
// clears the flag and empties the callback rather than putting the outer guard's callback back.
TEST(ScopeGuards, InnerFastIntersectionGuardEmptiesTheCallback)
{
    ArxData& data = Ky::arxData();
    {
        CKyFastIntersectWith outer([] { return true; });
        EXPECT_TRUE(data.fastIntersection);
        ASSERT_TRUE(bool(data.fastIntersectionCallback));
        EXPECT_TRUE(data.fastIntersectionCallback());
        {
            CKyFastIntersectWith inner([] { return false; });
            EXPECT_FALSE(data.fastIntersectionCallback());
        }
        EXPECT_FALSE(data.fastIntersection);
        EXPECT_FALSE(bool(data.fastIntersectionCallback));
    }
    EXPECT_FALSE(data.fastIntersection);
}

// The count is only held against the display limit while a KyArxTmpGraphUnitCount lives, so 1000
// additions outside one still read as within the limit. Inside the guard counting starts afresh:
// 499 additions pass and the 500th does not. The guard's exit leaves the stored count at zero.
TEST(ScopeGuards, DragDisplayLimitAppliesOnlyWhileACountGuardLives)
{
    for (int i = 0; i < 1000; ++i)
        KyArxTmpGraphUnitCount::AddBlockReferenceForDragDisplayEntityNum();
    EXPECT_TRUE(KyArxTmpGraphUnitCount::IsBlockReferenceForDragDisplayEntityNum());
    {
        KyArxTmpGraphUnitCount count;
        for (int i = 0; i < 499; ++i)
            KyArxTmpGraphUnitCount::AddBlockReferenceForDragDisplayEntityNum();
        EXPECT_TRUE(KyArxTmpGraphUnitCount::IsBlockReferenceForDragDisplayEntityNum());
        KyArxTmpGraphUnitCount::AddBlockReferenceForDragDisplayEntityNum();
        EXPECT_FALSE(KyArxTmpGraphUnitCount::IsBlockReferenceForDragDisplayEntityNum());
    }
    EXPECT_TRUE(KyArxTmpGraphUnitCount::IsBlockReferenceForDragDisplayEntityNum());
    EXPECT_EQ(Ky::arxData().dragBlockRefDisplayCount, 0);
}

// Every flag the simple guards set, as it is with all of them alive or none.
void expectGuardedFlags(bool guarded)
{
    // dimDragStatus and dimDragSubStatus are compared with the 4 and 5 passed to CSetDimDragStatus
    // below, and with their constructor defaults of 0 and 1.
    const ArxData& data = Ky::arxData();
    EXPECT_EQ(data.assertWrite, !guarded);
    EXPECT_EQ(data.assertRead, !guarded);
    EXPECT_EQ(data.customEntityRelationDisabled, guarded);
    EXPECT_EQ(data.addObjectDefaults, !guarded);
    EXPECT_EQ(data.forbidEntityModifyEvents, guarded);
    EXPECT_EQ(data.forbidSetModified, guarded);
    EXPECT_EQ(data.interiorOperation, guarded);
    EXPECT_EQ(data.autoTextAlignment, !guarded);
    EXPECT_EQ(data.dimDragStatus, guarded ? 4 : 0);
    EXPECT_EQ(data.dimDragSubStatus, guarded ? 5 : 1);
    EXPECT_EQ(data.suppressDimTransformCheck, guarded);
    EXPECT_EQ(CTempDisableKcDbAbstractViewTableRecordCloseEvent::IsDisable(), guarded);
}

// All the guards live at once and are destroyed in reverse order, each putting back its own flag.
TEST(ScopeGuards, FlagGuardsSetAndRestoreTheirFlag)
{
    ArxData& data = Ky::arxData();
    {
        CDisableAssertWrite a;
        CDisableAssertRead b;
        CDisableCutsomEntityRelation c;
        CDisableSetDefValForAddObject d;
        CForbiddenEntityModifyEvent e;
        CForbiddenSetModifyFlagOption f;
        KyInteriorAssert g;
        KyTempForbiddenAutoKcDbTextAdjustAlignment h;
        CSetDimDragStatus drag(4, 5);
        CDisabledBrowseAssert_KcDbDimension_transformBy dimension;
        CTempDisableKcDbAbstractViewTableRecordCloseEvent view;
        expectGuardedFlags(true);
        {
            // A copy restores what the original saved.
            CDisableAssertWrite copy(a);
        }
        EXPECT_TRUE(data.assertWrite);
        // assertWrite is cleared again so the final check shows that a's own exit restores true,
        // rather than passing on the value the copy left.
        data.assertWrite = false;
    }
    expectGuardedFlags(false);
}

// Two threads, each holding a `Guard` while the other sets up and drops its
// own, interleaved: each thread sees only its own flag (`isSet`), and none is
// left set afterwards.
template <class Guard>
void expectGuardsOfTwoThreadsNeitherLeakNorMix(bool (*isSet)())
{
    // The shared step counter orders the two threads. The first guard is made (1), then the second
    // (2), then the first is dropped (3) while the second is still alive.
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;
    // The predicate form of wait rechecks step after every wakeup, so a spurious or early notify
    // cannot let a thread run ahead.
    auto waitFor = [&](int wanted) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return step == wanted; });
    };
    // The lock is released before notify_all, so woken threads can take it at once.
    auto advance = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++step;
        }
        changed.notify_all();
    };
    bool seenInFirst = false;
    bool seenInSecond = false;
    std::thread first([&] {
        {
            Guard guard;
            advance(); // 1
            waitFor(2);
            // The first thread reads its flag while the other thread's guard is also alive, so a
            // shared flag would pass here too. The async check below is what separates the two
            // cases.
            seenInFirst = isSet();
        }
        advance(); // 3
    });
    std::thread second([&] {
        waitFor(1);
        {
            Guard guard;
            advance(); // 2
            waitFor(3);
            seenInSecond = isSet();
            // A new thread started while this guard lives must see no flag, which shows the flag
            // belongs to the thread that set it.
            EXPECT_FALSE(std::async(std::launch::async, isSet).get());
        }
    });
    first.join();
    second.join();
    EXPECT_TRUE(seenInFirst);
    EXPECT_TRUE(seenInSecond);
    // After both threads finish, neither the main thread nor a new thread sees the flag.
    EXPECT_FALSE(isSet());
    EXPECT_FALSE(std::async(std::launch::async, isSet).get());
}

// Two threads reading drawings at once, their interior marks interleaved.
TEST(ScopeGuards, InteriorMarksOfTwoThreadsNeitherLeakNorMix)
{
    expectGuardsOfTwoThreadsNeitherLeakNorMix<KyInteriorAssert>([] { return bool(Ky::arxData().interiorOperation); });
}

// Two threads building databases at once, each making the default viewport
// with the view records' close event held off.
TEST(ScopeGuards, ViewRecordCloseEventGuardsOfTwoThreadsNeitherLeakNorMix)
{
    expectGuardsOfTwoThreadsNeitherLeakNorMix<CTempDisableKcDbAbstractViewTableRecordCloseEvent>(
        &CTempDisableKcDbAbstractViewTableRecordCloseEvent::IsDisable);
}

// A reactor list that can fire, as the owners of reactor lists do.
struct TestReactor
{
    std::string name;
};

// Lets the tests fire the list through notifyReactors from a derived class.
class TestReactorOwner : public CReactorControl<TestReactor>
{
public:
    template <class F>
    void fire(F notify)
    {
        notifyReactors(notify);
    }
};

// Registering a reactor twice keeps one entry at its first position, so registering a, b, a, c
// gives a, b, c. RBegin and REnd walk the same list backwards. RemoveReactor drops only the named
// reactor, leaving two entries.
TEST(ReactorControl, NotifiesEachReactorOnceInRegistrationOrder)
{
    TestReactorOwner owner;
    TestReactor a{"a"}, b{"b"}, c{"c"};
    owner.RegisterReactor(&a);
    owner.RegisterReactor(&b);
    owner.RegisterReactor(&a);
    owner.RegisterReactor(&c);
    std::vector<std::string> heard;
    owner.fire([&](TestReactor* r) { heard.push_back(r->name); });
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "c"}));
    std::vector<std::string> backwards;
    for (auto it = owner.RBegin(); it != owner.REnd(); ++it)
        backwards.push_back((*it)->name);
    EXPECT_EQ(backwards, (std::vector<std::string>{"c", "b", "a"}));

    owner.RemoveReactor(&b);
    EXPECT_FALSE(owner.IsRegister(&b));
    EXPECT_TRUE(owner.IsRegister(&a));
    EXPECT_EQ(owner.End() - owner.Begin(), 2);
}

// Reactor a removing itself during notification must not make the loop skip b or c.
TEST(ReactorControl, ReactorRemovingItselfDuringNotificationHidesNoOther)
{
    TestReactorOwner owner;
    TestReactor a{"a"}, b{"b"}, c{"c"};
    for (TestReactor* r : {&a, &b, &c})
        owner.RegisterReactor(r);
    std::vector<std::string> heard;
    owner.fire([&](TestReactor* r) {
        heard.push_back(r->name);
        if (r == &a)
            owner.RemoveReactor(&a);
    });
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(owner.IsRegister(&a));

    // The copy of a list is a separate list of the same pointers.
    TestReactorOwner copy(owner);
    copy.RemoveReactor(&b);
    EXPECT_TRUE(owner.IsRegister(&b));
}

} // namespace
