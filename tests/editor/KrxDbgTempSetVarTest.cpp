/*
 * Tests that KrxDbgTempSetVar sets an integer system variable of the editor harness document while
 * it lives and writes back the value it read when it ends. The cases cover nested guards, copies
 * and assignment, a variable the drawing creates on first write, and names that cannot be read at
 * all. integerVariable reads through KrxDbgUtils::getSysVar and fails the test unless the read
 * returns eOk.
 */
#include <gtest/gtest.h>

#include <memory>

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KrxDbgTempSetVar.h"
#include "KrxDbgUtils.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDocArx.h"
#include "KyEditorHarness.h"

namespace
{
using TemporarySystemVariable = KyEditorTest;

long integerVariable(const char* name)
{
    // The odd starting value makes a read that never fills the output show up as a mismatch in the
    // caller's check.
    long value = -12345;
    EXPECT_EQ(KrxDbgUtils::getSysVar(name, value), Kcad::eOk) << name;
    return value;
}

TEST_F(TemporarySystemVariable, NestedGuardsSetTheVariableAndRestoreItInReverseOrder)
{
    ASSERT_EQ(KrxDbgUtils::setSysVar("USERI1", 3), Kcad::eOk);
    {
        KrxDbgTempSetVar outer("USERI1", 9);
        EXPECT_EQ(integerVariable("USERI1"), 9);
        {
            KrxDbgTempSetVar inner("USERI1", -11);
            EXPECT_EQ(integerVariable("USERI1"), -11);
        }
        EXPECT_EQ(integerVariable("USERI1"), 9);
    }
    EXPECT_EQ(integerVariable("USERI1"), 3);
}

TEST_F(TemporarySystemVariable, EveryCopyRestoresTheSavedValueWhenItEnds)
{
    ASSERT_EQ(KrxDbgUtils::setSysVar("USERI1", 3), Kcad::eOk);
    auto guard = std::make_unique<KrxDbgTempSetVar>("USERI1", 9);
    auto copy = std::make_unique<KrxDbgTempSetVar>(*guard);
    auto assigned = std::make_unique<KrxDbgTempSetVar>("USERI2", 4);
    *assigned = *guard;
    // USERI1 is set to 20 before each guard ends, and each end must bring back the 3 that the
    // first guard read. A copy made while the value was 9, and a guard assigned over one for
    // USERI2, therefore carry the saved value instead of reading their own.
    for (std::unique_ptr<KrxDbgTempSetVar>* ending : {&guard, &copy, &assigned}) {
        ASSERT_EQ(KrxDbgUtils::setSysVar("USERI1", 20), Kcad::eOk);
        ending->reset();
        EXPECT_EQ(integerVariable("USERI1"), 3);
    }
}

TEST_F(TemporarySystemVariable, AVariableThatCannotBeReadIsSavedAsZero)
{
    {
        // The drawing takes new variables, as while a file is read: the
        // guard's write makes this one, and its end writes the 0 it saved.
        KyDabebaseSystemVariableAutoCreateSysVar create(doc().DataBase().getImpDatabase()->SysVar());
        {
            KrxDbgTempSetVar guard("MADEBYTHEGUARD", 42);
            EXPECT_EQ(integerVariable("MADEBYTHEGUARD"), 42);
        }
        EXPECT_EQ(integerVariable("MADEBYTHEGUARD"), 0);
    }

    // An unknown name, or none, is neither read nor written.
    {
        // Neither guard may write anything: the check below still finds the unknown name
        // unreadable, with eInvalidInput, and its output left at 77.
        KrxDbgTempSetVar unknown("NOSUCHVARIABLE", 42);
        KrxDbgTempSetVar unnamed(nullptr, 42);
    }
    long value = 77;
    EXPECT_EQ(KrxDbgUtils::getSysVar("NOSUCHVARIABLE", value), Kcad::eInvalidInput);
    EXPECT_EQ(value, 77);
}
} // namespace
