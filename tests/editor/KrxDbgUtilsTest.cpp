/*
 * Tests the KrxDbgUtils getSysVar and setSysVar overloads against the system variables of the
 * harness's drawing. Each test writes values with setSysVar, or with kcedSetVar for a 16-bit
 * variable made by addShortVariable. It reads them back as long, double, text, 2D point or 3D
 * point, and checks which mismatched kinds or names give eInvalidInput. readHolding first fills
 * the out value with a known value, so a refused read can be shown to leave it alone. All tests
 * share the document of the KyEditorTest fixture, used here under the name SystemVariableHelpers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "CKySysVar.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KrxDbgUtils.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDocArx.h"
#include "KyEditorHarness.h"
#include "resbuf.h"

namespace
{
using SystemVariableHelpers = KyEditorTest;

// Gives the drawing a 16-bit variable, as a drawing file may bring one.
void addShortVariable(KyDocArx& doc, const char* name, int16_t value)
{
    // The auto-create object is built on the document's system-variable table and lives until the
    // helper returns, so the kcedSetVar call below runs while it exists.
    KyDabebaseSystemVariableAutoCreateSysVar create(doc.DataBase().getImpDatabase()->SysVar());
    resbuf node{};
    node.type = KyRb::kShort;
    node.value.shortValue = value;
    // An ASSERT in a void helper ends only the helper; the calling test carries on.
    ASSERT_EQ(Ky::kcedSetVar(name, &node), KyRb::kNorm);
}

// getSysVar into a value that holds `held`; `untouched` says whether it
// still does afterwards.
template <class Value>
Kcad::ErrorStatus readHolding(const char* name, const Value& held, bool& untouched)
{
    Value value = held;
    const Kcad::ErrorStatus status = KrxDbgUtils::getSysVar(name, value);
    // Value needs operator==; the comparison against the caller's `held` tells whether getSysVar
    // wrote anything.
    untouched = value == held;
    return status;
}

// -70000 needs more than 16 bits, and the 16-bit -1 must arrive as -1, not 65535, so a short is
// widened with its sign.
TEST_F(SystemVariableHelpers, ALongReadsThirtyTwoBitsOrSixteenBitsWithTheirSign)
{
    long value = 0;
    ASSERT_EQ(KrxDbgUtils::setSysVar("USERI1", -70000L), Kcad::eOk);
    EXPECT_EQ(KrxDbgUtils::getSysVar("USERI1", value), Kcad::eOk);
    EXPECT_EQ(value, -70000);

    addShortVariable(doc(), "SHORTVALUE", -1);
    EXPECT_EQ(KrxDbgUtils::getSysVar("SHORTVALUE", value), Kcad::eOk);
    EXPECT_EQ(value, -1);

    // Answers of other types are refused and leave the long alone.
    ASSERT_EQ(KrxDbgUtils::setSysVar("USERR1", 2.5), Kcad::eOk);
    // USERR1 holds the real 2.5 set above; each name must answer eInvalidInput and leave 77 in the
    // long.
    for (const char* name : {"USERR1", "USERS1", "SNAPUNIT"}) {
        SCOPED_TRACE(name);
        bool untouched = false;
        EXPECT_EQ(readHolding(name, 77L, untouched), Kcad::eInvalidInput);
        EXPECT_TRUE(untouched);
    }
}

TEST_F(SystemVariableHelpers, PointsRoundTripInTwoAndThreeDimensions)
{
    ASSERT_EQ(KrxDbgUtils::setSysVar("SNAPUNIT", KcGePoint2d(2.5, -4.0)), Kcad::eOk);
    KcGePoint2d flat;
    // solid starts at (9, 9, 9), so reading z as 0 proves the read wrote z.
    KcGePoint3d solid(9.0, 9.0, 9.0);
    EXPECT_EQ(KrxDbgUtils::getSysVar("SNAPUNIT", flat), Kcad::eOk);
    EXPECT_EQ(flat, KcGePoint2d(2.5, -4.0));
    EXPECT_EQ(KrxDbgUtils::getSysVar("SNAPUNIT", solid), Kcad::eOk);
    EXPECT_EQ(solid, KcGePoint3d(2.5, -4.0, 0.0)) << "a 2D point is written with z 0";

    ASSERT_EQ(KrxDbgUtils::setSysVar("INSBASE", KcGePoint3d(1.0, 2.0, 3.0)), Kcad::eOk);
    EXPECT_EQ(KrxDbgUtils::getSysVar("INSBASE", solid), Kcad::eOk);
    EXPECT_EQ(solid, KcGePoint3d(1.0, 2.0, 3.0));
    // Reading a 3D variable into a 2D point drops z: (1, 2, 3) gives (1, 2).
    EXPECT_EQ(KrxDbgUtils::getSysVar("INSBASE", flat), Kcad::eOk);
    EXPECT_EQ(flat, KcGePoint2d(1.0, 2.0));

    // A number is not a point.
    EXPECT_EQ(KrxDbgUtils::getSysVar("USERR1", flat), Kcad::eInvalidInput);
    EXPECT_EQ(KrxDbgUtils::getSysVar("USERI1", solid), Kcad::eInvalidInput);
    // The refused read left solid as the INSBASE read made it.
    EXPECT_EQ(solid, KcGePoint3d(1.0, 2.0, 3.0));
}

TEST_F(SystemVariableHelpers, RealsTextsAndIntegersRoundTripAndKeepTheirKind)
{
    // The writes pass the database explicitly; the reads in the lambda pass none.
    KcDbDatabase* database = &doc().DataBase();
    EXPECT_EQ(KrxDbgUtils::setSysVar("USERR2", 0.25, database), Kcad::eOk);
    EXPECT_EQ(KrxDbgUtils::setSysVar("USERS2", "text", database), Kcad::eOk);
    EXPECT_EQ(KrxDbgUtils::setSysVar("USERI2", 7, database), Kcad::eOk);
    const auto expectTheValuesWritten = [] {
        double real = 0.0;
        KyStringA text;
        long integer = 0;
        EXPECT_EQ(KrxDbgUtils::getSysVar("USERR2", real), Kcad::eOk);
        EXPECT_EQ(real, 0.25);
        EXPECT_EQ(KrxDbgUtils::getSysVar("USERS2", text), Kcad::eOk);
        EXPECT_EQ(text, "text");
        EXPECT_EQ(KrxDbgUtils::getSysVar("USERI2", integer), Kcad::eOk);
        EXPECT_EQ(integer, 7);
    };
    // Run once now and again after the refusals, to show a refused write changes nothing.
    expectTheValuesWritten();

    // A value of another kind, or a long wider than 32 bits, is refused.
    EXPECT_EQ(KrxDbgUtils::setSysVar("USERR2", 5), Kcad::eInvalidInput);
    EXPECT_EQ(KrxDbgUtils::setSysVar("USERS2", 5.0), Kcad::eInvalidInput);
    // 2147483648 and -2147483649 are one past each end of the 32-bit range.
    EXPECT_EQ(KrxDbgUtils::setSysVar("USERI2", long(INT32_MAX) + 1), Kcad::eInvalidInput);
    EXPECT_EQ(KrxDbgUtils::setSysVar("USERI2", long(INT32_MIN) - 1), Kcad::eInvalidInput);
    expectTheValuesWritten();

    KyStringA text;
    // A null text is accepted and reads back as empty text.
    EXPECT_EQ(KrxDbgUtils::setSysVar("USERS2", static_cast<const char*>(nullptr)), Kcad::eOk);
    EXPECT_EQ(KrxDbgUtils::getSysVar("USERS2", text), Kcad::eOk);
    EXPECT_EQ(text, "");
}

TEST_F(SystemVariableHelpers, ANullOrUnknownNameGivesThreeInEveryForm)
{
    // Each form called with a name; a read tells whether its out value kept
    // what it held.
    const struct
    {
        const char* form;
        std::function<Kcad::ErrorStatus(const char* name, bool& untouched)> call;
    } forms[] = {
        {"get long", [](const char* name, bool& untouched) { return readHolding(name, 77L, untouched); }},
        {"get double", [](const char* name, bool& untouched) { return readHolding(name, 7.5, untouched); }},
        {"get 2D point",
         [](const char* name, bool& untouched) { return readHolding(name, KcGePoint2d(7.0, 8.0), untouched); }},
        {"get 3D point",
         [](const char* name, bool& untouched) {
             return readHolding(name, KcGePoint3d(7.0, 8.0, 9.0), untouched);
         }},
        {"get text",
         [](const char* name, bool& untouched) { return readHolding(name, KyStringA("kept"), untouched); }},
        {"set text", [](const char* name, bool&) { return KrxDbgUtils::setSysVar(name, "text"); }},
        {"set 2D point", [](const char* name, bool&) { return KrxDbgUtils::setSysVar(name, KcGePoint2d(1.0, 2.0)); }},
        {"set 3D point",
         [](const char* name, bool&) { return KrxDbgUtils::setSysVar(name, KcGePoint3d(1.0, 2.0, 3.0)); }},
        {"set int", [](const char* name, bool&) { return KrxDbgUtils::setSysVar(name, 1); }},
        {"set long", [](const char* name, bool&) { return KrxDbgUtils::setSysVar(name, 1L); }},
        {"set double", [](const char* name, bool&) { return KrxDbgUtils::setSysVar(name, 1.0); }},
    };
    // The cast lets the initializer list deduce const char* for the null entry.
    for (const char* name : {static_cast<const char*>(nullptr), "", "NOSUCHVARIABLE"}) {
        for (const auto& form : forms) {
            SCOPED_TRACE(testing::Message() << form.form << " of " << (name ? name : "a null name"));
            // untouched starts true because the setter forms never write it.
            bool untouched = true;
            EXPECT_EQ(form.call(name, untouched), Kcad::eInvalidInput);
            EXPECT_TRUE(untouched);
        }
    }
    long value = 77;
    // Asked after every setter has been called with this name, so a failed set created nothing.
    EXPECT_EQ(KrxDbgUtils::getSysVar("NOSUCHVARIABLE", value), Kcad::eInvalidInput) << "no write made it";
}
} // namespace
