/*
 * Tests the knot vector KyCZSz. Past its stored knots sits a slot holding knots[0] + rangeLength,
 * and lookups beyond the stored range repeat the knots shifted by that length. The tests cover
 * validation and its snapping, span search with its cache, basis functions and their derivatives,
 * knot runs and insertion up to the 1640-knot limit, multiplicity and break lists, removal,
 * reversal, the byte image and copying. makeKnots builds a vector the way the curve tests do, and
 * each test calls validate before it queries spans or basis functions. stored reads only the count
 * stored knots.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "curvekernel/KyCZSz.h"

namespace
{
// A validated-or-not knot vector from stored knots and the range length.
std::unique_ptr<KyCZSz> makeKnots(int32_t degree, const std::vector<double>& knots, double rangeLength,
                                  int* statusOut = nullptr)
{
    int status = -7;
    auto v = std::make_unique<KyCZSz>(degree, int32_t(knots.size()), status);
    EXPECT_EQ(status, 0);
    for (size_t i = 0; i < knots.size(); ++i)
        v->setKnot(int32_t(i), knots[i]);
    // With no stored knots, the end slot holds the range length itself.
    v->setKnot(int32_t(knots.size()), knots.empty() ? rangeLength : knots[0] + rangeLength);
    if (statusOut != nullptr)
        *statusOut = status;
    return v;
}

std::vector<double> stored(const KyCZSz& v)
{
    return std::vector<double>(v.data(), v.data() + v.count());
}
} // namespace

TEST(KnotVector, ClampedCubicExtendsItsEndByTheRangeLength)
{
    auto v = makeKnots(3, {0, 0, 0, 0, 1, 2}, 3.0);
    ASSERT_EQ(v->validate(), 0);
    // The traced values fit knotAt(i) = knotAt(i - 6) + 3 past the six stored knots: index 6 gives
    // 0 + 3, index 9 gives 0 + 3, and index 10 gives 1 + 3 = 4.
    EXPECT_EQ(v->knotAt(6), 3.0);
    EXPECT_EQ(v->knotAt(9), 3.0);
    EXPECT_EQ(v->knotAt(10), 4.0);
    EXPECT_EQ(v->period(), 0.0);
    EXPECT_FALSE(v->isPeriodic());
    double start = -1, end = -1, period = -1;
    v->getRange(start, end, period);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 3.0);
    EXPECT_EQ(period, 0.0);
}

TEST(KnotVector, PeriodicVectorWrapsParametersByWholePeriods)
{
    auto v = makeKnots(3, {0, 1, 2, 3}, 4.0);
    ASSERT_EQ(v->validate(), 0);
    // Here the period equals the range length 4: knotAt(-1) is knotAt(3) - 4 = -1, and knotAt(5)
    // is knotAt(1) + 4 = 5.
    EXPECT_EQ(v->period(), 4.0);
    EXPECT_EQ(v->knotAt(-1), -1.0);
    EXPECT_EQ(v->knotAt(5), 5.0);
    int32_t span = -3;
    // knotAt(9) = knotAt(1) + 8 = 9, so 9.5 falls in span 9; knotAt(-3) = knotAt(1) - 4 = -3, so
    // -2.5 falls in span -3.
    EXPECT_EQ(v->findSpan(9.5, span), 0);
    EXPECT_EQ(span, 9);
    EXPECT_EQ(v->findSpan(-2.5, span), 0);
    EXPECT_EQ(span, -3);
    // 40 lies ten periods of 4 away, which is too far, so the search fails instead of wrapping.
    EXPECT_EQ(v->findSpan(40.0, span), -1);
    EXPECT_EQ(v->findSpan(-40.0, span), -1);
    // An infinite parameter must fail rather than loop.
    EXPECT_EQ(v->findSpan(1e300, span), -1);
}

TEST(KnotVector, ValidationSnapsNearKnotsAndRejectsBadVectors)
{
    auto snapped = makeKnots(2, {0, 1, 1.0000000005, 2}, 3.0);
    EXPECT_EQ(snapped->validate(), 0);
    // 1.0000000005 lies within 1e-9 of 1, so validation overwrites it with 1.0.
    EXPECT_EQ((*snapped)[2], 1.0);

    struct Case
    {
        const char* what;
        int32_t degree;
        std::vector<double> knots;
        double rangeLength;
    };
    const Case bad[] = {
        {"run of p + 2 equal knots", 2, {0, 1, 1, 1, 1, 2}, 3.0},
        {"decreasing knots", 2, {0, 2, 1, 3}, 4.0},
        {"last knot within 1e-9 of the end", 2, {0, 1, 2, 3 - 0.5e-9}, 3.0},
        {"range shorter than 1e-9", 2, {0, 0, 0}, 0.5e-9},
        {"too few knots", 3, {0, 1}, 2.0},
    };
    for (const Case& c : bad) {
        auto v = makeKnots(c.degree, c.knots, c.rangeLength);
        EXPECT_EQ(v->validate(), 2102) << c.what;
    }

    int status = -7;
    // A count of 1641 or a negative count gives status 2102 and an empty vector.
    KyCZSz tooMany(3, 1641, status);
    EXPECT_EQ(status, 2102);
    EXPECT_EQ(tooMany.count(), 0);
    KyCZSz negative(3, -1, status);
    EXPECT_EQ(status, 2102);
    // Degrees 0 and 10 are refused; the basis test below uses degrees from 1 to 9.
    for (int32_t degree : {0, 10}) {
        KyCZSz v(degree, 4, status);
        EXPECT_EQ(status, 2102) << degree;
        EXPECT_EQ(v.validate(), 2102) << degree;
    }
    // Grown past the limit through the plain array append, the vector no
    // longer validates.
    KyCZSz largest(1, 1640, status);
    EXPECT_EQ(status, 0);
    for (int32_t i = 0; i < 1640; ++i)
        largest.setKnot(i, double(i));
    largest.setKnot(1640, 1642.0);
    EXPECT_EQ(largest.validate(), 0);
    // append comes from the plain double array and does not check the limit, so only the next
    // validate reports the 1641st knot.
    largest.append(1640.0);
    EXPECT_EQ(largest.count(), 1641);
    largest.setKnot(1641, 1642.0);
    EXPECT_EQ(largest.validate(), 2102);
}

TEST(KnotVector, SpanSearchAtInteriorKnotPicksRightSpan)
{
    // Clamped quadratic with interior knots 1 (double) and 2, 3.
    auto v = makeKnots(2, {0, 0, 0, 1, 1, 2, 3}, 4.0);
    ASSERT_EQ(v->validate(), 0);
    struct Case
    {
        double x;
        int32_t span;
    };
    // Stored knots 0 0 0 1 1 2 3 with end 4. At the double knot 1, the span is the last index of
    // the run, 4. At the end, 4.0 stays in the final span 6, and parameters outside the range
    // clamp to the first span 2 or the last span 6.
    const Case cases[] = {{0.0, 2}, {0.5, 2}, {1.0, 4}, {1.5, 4}, {2.0, 5}, {3.0, 6}, {3.5, 6}, {4.0, 6},
                          {-1.0, 2}, {9.0, 6}};
    // Every order of queries must give the same spans, whatever the cache holds.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < std::size(cases); ++k) {
            // The second pass runs the cases in reverse, so each lookup starts from a different
            // cached span.
            const Case& c = cases[pass == 0 ? k : std::size(cases) - 1 - k];
            int32_t span = -1;
            ASSERT_EQ(v->findSpan(c.x, span), 0);
            EXPECT_EQ(span, c.span) << "x " << c.x << " pass " << pass;
            EXPECT_LE(v->knotAt(span), c.x < 0 ? 0.0 : std::min(c.x, 4.0));
        }
    }
    // Jumping from the start straight onto the last stored knot goes through
    // the bisection.
    auto wide = makeKnots(1, {0, 1, 2, 3, 4, 5, 6, 7}, 8.0);
    ASSERT_EQ(wide->validate(), 0);
    int32_t span = -1;
    wide->findSpan(0.5, span);
    EXPECT_EQ(span, 0);
    wide->findSpan(7.0, span);
    EXPECT_EQ(span, 7);
    wide->findSpan(0.5, span);
    EXPECT_EQ(span, 0);
    wide->findSpan(4.0, span);
    EXPECT_EQ(span, 4);

    // With no stored knots the search fails with 2102.
    KyCZSz empty(3, 0, span);
    int32_t emptySpan = -5;
    EXPECT_EQ(empty.findSpan(0.0, emptySpan), 2102);
}

TEST(KnotVector, BasisFunctionsSumToOneAndDerivativesToZero)
{
    struct Vector
    {
        int32_t degree;
        std::vector<double> knots;
        double rangeLength;
    };
    const Vector vectors[] = {
        {1, {0, 0, 1, 2}, 3.0},
        {2, {0, 0, 0, 0.5, 0.5, 2}, 3.0},
        {3, {0, 0, 0, 0, 1, 2}, 3.0},
        {3, {0, 1, 2, 3}, 4.0},
        {5, {0, 0.3, 0.9, 1.0, 2.2, 3.1, 3.3}, 4.0},
        {9, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}, 4.0},
    };
    for (const Vector& vec : vectors) {
        auto v = makeKnots(vec.degree, vec.knots, vec.rangeLength);
        ASSERT_EQ(v->validate(), 0) << vec.degree;
        // The steps start at -0.7, so for clamped vectors some parameters fall before the range,
        // and for the periodic vector they wrap.
        for (double x = -0.7; x <= vec.rangeLength + 0.01; x += 0.173) {
            int32_t span = 0;
            ASSERT_EQ(v->findSpan(x, span), 0);
            ASSERT_LT(v->knotAt(span), v->knotAt(span + 1));
            // Ten entries hold the degree + 1 basis functions of the highest degree tested, 9.
            double n[10], dn[10], d2n[10];
            v->basisFunctions(span, x, n, dn, d2n);
            // Outside a clamped range the span is the end span and the
            // functions extrapolate, so only their sums are fixed there.
            const bool inside = v->knotAt(span) <= x && x <= v->knotAt(span + 1);
            double sum = 0, dsum = 0, d2sum = 0;
            for (int k = 0; k <= vec.degree; ++k) {
                sum += n[k];
                dsum += dn[k];
                d2sum += d2n[k];
                if (inside) {
                    EXPECT_GE(n[k], -1e-12);
                }
            }
            EXPECT_NEAR(sum, 1.0, 1e-12) << "degree " << vec.degree << " x " << x;
            EXPECT_NEAR(dsum, 0.0, 1e-9) << "degree " << vec.degree << " x " << x;
            EXPECT_NEAR(d2sum, 0.0, 1e-7) << "degree " << vec.degree << " x " << x;
        }
    }
}

TEST(KnotVector, BasisDerivativesMatchDifferenceQuotients)
{
    auto v = makeKnots(3, {0, 0, 0, 0, 0.7, 1.3, 2.0}, 3.0);
    ASSERT_EQ(v->validate(), 0);
    const double h = 1e-6;
    for (double x : {0.2, 0.9, 1.6, 2.5}) {
        int32_t span = 0;
        v->findSpan(x, span);
        double n0[4], n1[4], n2[4], dn[4], d2n[4], dn0[4], dn2[4];
        // basisFunctions accepts a null pointer for the second derivatives.
        v->basisFunctions(span, x - h, n0, dn0, nullptr);
        v->basisFunctions(span, x, n1, dn, d2n);
        v->basisFunctions(span, x + h, n2, dn2, nullptr);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(dn[k], (n2[k] - n0[k]) / (2 * h), 1e-6) << x << " " << k;
            EXPECT_NEAR(d2n[k], (dn2[k] - dn0[k]) / (2 * h), 1e-5) << x << " " << k;
        }
    }
    // Linear pieces: the first derivative is the slope, the second is zero.
    auto linear = makeKnots(1, {0, 0, 2}, 4.0);
    ASSERT_EQ(linear->validate(), 0);
    double n[2], dn[2], d2n[2] = {5, 5};
    // The knots are 0, 0, 2 with end 4, so span 1 is [0, 2], where N0 = (2 - x)/2 and N1 = x/2. At
    // 0.5 these give 0.75 and 0.25, with slopes -0.5 and 0.5.
    linear->basisFunctions(1, 0.5, n, dn, d2n);
    EXPECT_DOUBLE_EQ(n[0], 0.75);
    EXPECT_DOUBLE_EQ(n[1], 0.25);
    EXPECT_DOUBLE_EQ(dn[0], -0.5);
    EXPECT_DOUBLE_EQ(dn[1], 0.5);
    // d2n was set to 5 beforehand, so the zeros show that the second derivatives were written.
    EXPECT_EQ(d2n[0], 0.0);
    EXPECT_EQ(d2n[1], 0.0);
}

TEST(KnotVector, KnotRunsAndInsertion)
{
    auto v = makeKnots(3, {0, 0, 0, 0, 1, 1, 1, 2}, 3.0);
    ASSERT_EQ(v->validate(), 0);
    // The parameter is passed by reference and snapped onto the knot 1.0, which lies within 1e-9.
    double x = 1.0 + 0.5e-9;
    int32_t first = 0, last = 0, mult = 0;
    ASSERT_EQ(v->knotRunAt(x, first, last, mult), 0);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 6);
    EXPECT_EQ(mult, 3);

    x = 0.0;
    v->knotRunAt(x, first, last, mult);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(mult, 4);

    // 1.5 is not a knot: first and last bracket it with stored indices 6 (value 1) and 7 (value
    // 2), and the multiplicity is 0.
    x = 1.5;
    v->knotRunAt(x, first, last, mult);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(mult, 0);

    int32_t index = -1, count = -1;
    x = 1.0;
    // The counts traced in this test fit a target multiplicity of degree minus the second
    // argument. 1.0 already has 3, so nothing is added; 1.5 gets 3 - 0 = 3 copies at index 7; 0.5
    // gets 3 - 2 = 1 copy at index 4.
    EXPECT_EQ(v->insertKnot(x, 0, index, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(v->count(), 8);

    x = 1.5;
    EXPECT_EQ(v->insertKnot(x, 0, index, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(stored(*v), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1.5, 1.5, 1.5, 2}));

    x = 0.5;
    EXPECT_EQ(v->insertKnot(x, 2, index, count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(v->validate(), 0);
}

TEST(KnotVector, InsertionStopsAtTheKnotLimit)
{
    int status = 0;
    KyCZSz v(1, 1639, status);
    ASSERT_EQ(status, 0);
    for (int32_t i = 0; i < 1639; ++i)
        v.setKnot(i, double(i));
    v.setKnot(1639, 1639.0);
    ASSERT_EQ(v.validate(), 0);
    double x = 10.5;
    int32_t index = 0, count = 0;
    // At degree 1, an argument of -1 would add two knots, making 1641 over the limit, so it fails
    // with 2101 and adds nothing. An argument of 0 adds one knot to reach 1640.
    EXPECT_EQ(v.insertKnot(x, -1, index, count), 2101);
    EXPECT_EQ(v.count(), 1639);
    EXPECT_EQ(v.insertKnot(x, 0, index, count), 0);
    EXPECT_EQ(v.count(), 1640);
}

TEST(KnotVector, KnotsOfMultiplicityAndBreakParameters)
{
    auto v = makeKnots(3, {0, 0, 0, 0, 1, 1, 1, 2, 2.5}, 3.0);
    ASSERT_EQ(v->validate(), 0);
    KySxXz triple;
    EXPECT_EQ(v->knotsOfMultiplicity(3, triple), 1);
    EXPECT_EQ(triple[0], 1.0);
    KySxXz ends;
    // The end 3 counts as a run of four, like the four stored zeros at the start.
    EXPECT_EQ(v->knotsOfMultiplicity(4, ends), 2);
    EXPECT_EQ(ends[0], 0.0);
    EXPECT_EQ(ends[1], 3.0);
    KySxXz single;
    // The final run of one knot is never listed.
    EXPECT_EQ(v->knotsOfMultiplicity(1, single), 1);
    EXPECT_EQ(single[0], 2.0);
    KySxXz none;
    EXPECT_EQ(v->knotsOfMultiplicity(5, none), 0);

    KySxXz* list = nullptr;
    // breakParams allocates the list into the given pointer, and each call is followed by delete.
    ASSERT_EQ(v->breakParams(0.0, 3.0, 1, list), 0);
    ASSERT_NE(list, nullptr);
    // Listing the break parameters leaves the nine stored knots unchanged.
    EXPECT_EQ(stored(static_cast<const KyCZSz&>(*v)).size(), 9u);
    std::vector<double> breaks(list->data(), list->data() + list->count());
    EXPECT_EQ(breaks, (std::vector<double>{0.0, 1.0}));
    delete list;

    // Within a part of the range only knots inside it are listed, the run
    // cut off by the end included.
    ASSERT_EQ(v->breakParams(0.5, 2.2, 3, list), 0);
    breaks.assign(list->data(), list->data() + list->count());
    EXPECT_EQ(breaks, (std::vector<double>{0.5, 1.0, 2.0}));
    delete list;
    ASSERT_EQ(v->breakParams(0.5, 2.7, 1, list), 0);
    breaks.assign(list->data(), list->data() + list->count());
    EXPECT_EQ(breaks, (std::vector<double>{0.5, 1.0}));
    delete list;
    ASSERT_EQ(v->breakParams(-1.0, 4.0, 1, list), 0);
    breaks.assign(list->data(), list->data() + list->count());
    EXPECT_EQ(breaks, (std::vector<double>{0.0, 1.0, 4.0}));
    delete list;
}

TEST(KnotVector, RemovalWrapsPastTheEndOfAPeriodicVector)
{
    auto v = makeKnots(2, {0, 1, 2, 3, 4}, 5.0);
    ASSERT_EQ(v->validate(), 0);
    // Removing two knots from index 4 takes index 4 and wraps to index 0, leaving 1 2 3; then
    // index -1 wraps to the last stored knot.
    EXPECT_EQ(v->removeAt(4, 2), 1);
    EXPECT_EQ(stored(*v), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(v->removeAt(-1, 1), 1);
    EXPECT_EQ(stored(*v), (std::vector<double>{1, 2}));
}

TEST(KnotVector, ReversalMirrorsTheKnotsAndStartsAtZero)
{
    auto clamped = makeKnots(3, {0, 0, 0, 0, 1, 2}, 3.0);
    EXPECT_EQ(clamped->reverse(), 0);
    EXPECT_EQ(stored(*clamped), (std::vector<double>{0, 0, 0, 0, 1, 2}));

    auto uneven = makeKnots(2, {1, 1, 1, 1.5, 3}, 4.0);
    ASSERT_EQ(uneven->validate(), 0);
    EXPECT_EQ(uneven->reverse(), 0);
    // The result is 5 minus the knots read backwards from knotAt(7): 5 - [5, 5, 5, 3, 1.5]. The
    // vector then starts at zero and keeps its range length of 4.
    EXPECT_EQ(stored(*uneven), (std::vector<double>{0, 0, 0, 2, 3.5}));
    EXPECT_EQ(uneven->rangeLength(), 4.0);
    EXPECT_EQ(uneven->validate(), 0);
}

TEST(KnotVector, ByteImageHoldsCountDegreeLengthAndKnots)
{
    auto v = makeKnots(3, {0, 0, 0, 0, 1, 2}, 3.0);
    ASSERT_EQ(v->writeSize(), 16 + 8 * 6);
    std::vector<unsigned char> image(size_t(v->writeSize()) + 4, 0xEE);
    unsigned char* cursor = image.data();
    EXPECT_EQ(v->writeTo(cursor), 0);
    EXPECT_EQ(cursor - image.data(), v->writeSize());
    EXPECT_EQ(image[v->writeSize()], 0xEE);
    // The head is the count 6 and the degree 3 as little-endian 32-bit values, followed by the
    // range length at byte 8 and the knots from byte 16.
    const unsigned char head[] = {6, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(std::memcmp(image.data(), head, sizeof(head)), 0);
    double length = 0, lastKnot = 0;
    std::memcpy(&length, image.data() + 8, 8);
    std::memcpy(&lastKnot, image.data() + 16 + 8 * 5, 8);
    EXPECT_EQ(length, 3.0);
    EXPECT_EQ(lastKnot, 2.0);
}

TEST(KnotVector, CopyKeepsKnotsDegreeAndRange)
{
    auto v = makeKnots(2, {0, 1, 2}, 3.0);
    int status = -1;
    // The copy constructor reports its result through status, which is 0 here.
    KyCZSz copy(*v, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stored(copy), stored(*v));
    EXPECT_EQ(copy.degree(), 2);
    EXPECT_EQ(copy.rangeLength(), 3.0);
    // Sorting is not the knot vector's business.
    copy.setKnot(0, 5.0);
    copy.sort();
    EXPECT_EQ(copy[0], 5.0);
}
