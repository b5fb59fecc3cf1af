/*
 * Checks the shared tolerance state in KcGeContext. gTol and gZeroTol hold default point and
 * vector tolerances, and the point, vector and scale comparisons read them. KcGeTolTmpSet and
 * CKyExGeoTol override a global for one scope and restore it on exit, so nested guards unwind in
 * reverse order. KcGeContext::gTol is one global shared by every test, so any test that changes it
 * directly must set it back before returning.
 */
#include <gtest/gtest.h>

#include "GeometryTestSupport.h"
#include "KcGeInterval.h"
#include "KcGePoint3d.h"
#include "KcGeScale3d.h"
#include "KcGeTol.h"

TEST(KcGeTol, DefaultsAndSingleValueConstruction)
{
    const KcGeTol standard;
    EXPECT_EQ(standard.equalVector(), 1e-7);
    EXPECT_EQ(standard.equalPoint(), 1e-7);
    EXPECT_EQ(KcGeContext::gTol.equalVector(), 1e-7);
    EXPECT_EQ(KcGeContext::gTol.equalPoint(), 1e-7);
    EXPECT_EQ(KcGeContext::gZeroTol.equalVector(), 0.0);
    EXPECT_EQ(KcGeContext::gZeroTol.equalPoint(), 0.0);
    const KcGeTol both(0.25);
    EXPECT_EQ(both.equalVector(), 0.25);
    EXPECT_EQ(both.equalPoint(), 0.25);
}

// A gap equal to the tolerance still counts as equal, so the test is inclusive. Under gZeroTol a
// small floor remains: 5e-11 passes and 5e-10 fails.
TEST(KcGeTol, PointsCompareTheirDistanceWithEqualPoint)
{
    struct Case
    {
        double gap;
        const KcGeTol* tol;
        bool equal;
    };
    const Case cases[] = {
        {5e-8, &KcGeContext::gTol, true},      {1e-7, &KcGeContext::gTol, true},
        {2e-7, &KcGeContext::gTol, false},     {5e-11, &KcGeContext::gZeroTol, true},
        {5e-10, &KcGeContext::gZeroTol, false},
    };
    for (const Case& c : cases) {
        const KcGePoint3d a(1.0, 2.0, 3.0);
        const KcGePoint3d b(1.0, 2.0, 3.0 + c.gap);
        const KcGePoint2d a2(1.0, 2.0);
        const KcGePoint2d b2(1.0, 2.0 + c.gap);
        EXPECT_EQ(a.isEqualTo(b, *c.tol), c.equal) << "gap " << c.gap;
        EXPECT_EQ(a2.isEqualTo(b2, *c.tol), c.equal) << "gap " << c.gap;
        // The operators take no tolerance argument and agree with gTol, so they are checked only
        // on the gTol rows.
        if (c.tol == &KcGeContext::gTol) {
            EXPECT_EQ(a == b, c.equal);
            EXPECT_EQ(a != b, !c.equal);
            EXPECT_EQ(a2 == b2, c.equal);
            EXPECT_EQ(a2 != b2, !c.equal);
        }
    }
}

TEST(KcGeTol, VectorsCompareTheSquaredDifferenceWithEqualPoint)
{
    // A difference of length 3e-4 squares to 9e-8, within 1e-7; 4e-4 squares to 1.6e-7.
    const struct
    {
        double gap;
        bool equal;
    } cases[] = {{3e-4, true}, {4e-4, false}, {1e-5, true}, {0.0, true}};
    // Each pair differs in one component only, so the difference vector has length gap and its
    // square is gap * gap.
    for (const auto& c : cases) {
        const KcGeVector3d a(1.0, 0.0, 0.0);
        const KcGeVector3d b(1.0, c.gap, 0.0);
        const KcGeVector2d a2(0.0, 1.0);
        const KcGeVector2d b2(c.gap, 1.0);
        EXPECT_EQ(a == b, c.equal) << "gap " << c.gap;
        EXPECT_EQ(a != b, !c.equal) << "gap " << c.gap;
        EXPECT_EQ(a2 == b2, c.equal) << "gap " << c.gap;
        EXPECT_EQ(a2 != b2, !c.equal) << "gap " << c.gap;
    }
    // Under the zero tolerance only the 1e-10 floor on the squared difference is left.
    EXPECT_TRUE(KcGeVector3d(0, 0, 0).isEqualTo(KcGeVector3d(9e-6, 0, 0), KcGeContext::gZeroTol));
    EXPECT_FALSE(KcGeVector3d(0, 0, 0).isEqualTo(KcGeVector3d(2e-5, 0, 0), KcGeContext::gZeroTol));
}

// A shift of 5e-11 in each factor, up or down, still compares equal. A shift of 1e-9 in any one
// factor does not.
TEST(KcGeTol, ScaleFactorsCompareWithinOneTenBillionth)
{
    const KcGeScale3d base(1.0, 2.0, 3.0);
    EXPECT_TRUE(base == KcGeScale3d(1.0 + 5e-11, 2.0, 3.0 - 5e-11));
    EXPECT_FALSE(base == KcGeScale3d(1.0, 2.0 + 1e-9, 3.0));
    EXPECT_TRUE(base != KcGeScale3d(1.0, 2.0, 3.0 + 1e-9));
    EXPECT_FALSE(base != base);
}

TEST(KcGeTolTmpSet, OverridesOnlyPositiveFieldsAndRestoresThem)
{
    {
        // The first argument overrides equalVector and the second overrides equalPoint. Only a
        // positive value replaces the current one, so -1 leaves equalPoint at 1e-7.
        KcGeTolTmpSet guard(1e-3, -1);
        EXPECT_EQ(KcGeContext::gTol.equalVector(), 1e-3);
        EXPECT_EQ(KcGeContext::gTol.equalPoint(), 1e-7);
    }
    EXPECT_EQ(KcGeContext::gTol.equalVector(), 1e-7);
    {
        // A zero is not positive, so this guard changes and saves neither field.
        KcGeTolTmpSet guard(0, 0);
        EXPECT_EQ(KcGeContext::gTol.equalVector(), 1e-7);
        EXPECT_EQ(KcGeContext::gTol.equalPoint(), 1e-7);
        // An explicit change inside a guard that saved nothing is not undone.
        KcGeContext::gTol.setEqualPoint(2e-7);
    }
    EXPECT_EQ(KcGeContext::gTol.equalPoint(), 2e-7);
    // Puts the global back to its default so that later tests, which share gTol, start from 1e-7.
    KcGeContext::gTol.setEqualPoint(1e-7);
}

TEST(KcGeTolTmpSet, NestedGuardsRestoreInReverseOrder)
{
    {
        KcGeTolTmpSet outer(1e-3, 1e-4);
        {
            // The inner guard sets only equalPoint, so equalVector keeps the outer guard's 1e-3.
            // On exit it restores the outer values, not the defaults.
            KcGeTolTmpSet inner(-1, 1e-2);
            EXPECT_EQ(KcGeContext::gTol.equalVector(), 1e-3);
            EXPECT_EQ(KcGeContext::gTol.equalPoint(), 1e-2);
        }
        EXPECT_EQ(KcGeContext::gTol.equalVector(), 1e-3);
        EXPECT_EQ(KcGeContext::gTol.equalPoint(), 1e-4);
    }
    EXPECT_EQ(KcGeContext::gTol.equalVector(), 1e-7);
    EXPECT_EQ(KcGeContext::gTol.equalPoint(), 1e-7);
}

// The points are 1e-3 apart, which exceeds 1e-7 but falls within 1e-2. operator== therefore reads
// gTol each time it is called rather than fixing a value earlier.
TEST(KcGeTolTmpSet, GuardChangesWhatEqualityMeans)
{
    const KcGePoint3d a(0, 0, 0);
    const KcGePoint3d b(0, 0, 1e-3);
    EXPECT_NE(a, b);
    {
        KcGeTolTmpSet guard(-1, 1e-2);
        EXPECT_EQ(a, b);
    }
    EXPECT_NE(a, b);
}

TEST(CKyExGeoTol, ReplacesTheExtraToleranceAndRestoresIt)
{
    EXPECT_EQ(KcGeContext::gExtraTol, 1e-11);
    {
        CKyExGeoTol outer(1e-4);
        EXPECT_EQ(KcGeContext::gExtraTol, 1e-4);
        {
            // Unlike KcGeTolTmpSet, this guard takes zero as a real value and stores it as-is.
            CKyExGeoTol inner(0.0);
            EXPECT_EQ(KcGeContext::gExtraTol, 0.0);
        }
        EXPECT_EQ(KcGeContext::gExtraTol, 1e-4);
    }
    EXPECT_EQ(KcGeContext::gExtraTol, 1e-11);
}

// An interval copies equalPoint when it is built. A default one has both bounds 0.0 and is
// unbounded on both sides.
TEST(KcGeInterval, DefaultToleranceIsTheCurrentEqualPoint)
{
    EXPECT_EQ(KcGeInterval().tolerance(), 1e-7);
    {
        KcGeTolTmpSet guard(-1, 0.01);
        const KcGeInterval made;
        EXPECT_EQ(made.tolerance(), 0.01);
        EXPECT_EQ(made.lowerBound(), 0.0);
        EXPECT_EQ(made.upperBound(), 0.0);
        EXPECT_FALSE(made.isBoundedBelow());
        EXPECT_FALSE(made.isBoundedAbove());
    }
    EXPECT_EQ(KcGeInterval().tolerance(), 1e-7);
}
