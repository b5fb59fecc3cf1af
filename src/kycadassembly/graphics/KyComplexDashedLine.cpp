/*
 * Cuts one segment by a complex linetype into dash pieces and lays the linetype's texts and shapes
 * along it. Each call builds a ComplexWalk, which copies the unit lengths into the pattern
 * DashWalk walks and keeps the caller's chain pointers. ComplexFresh starts the pattern at the
 * segment start. ComplexContinued resumes from the phase (`index`, `used`) a previous segment left
 * and stores the new phase for the next one. The Texts policy picks the GraphUnitOpt factory:
 * GridTexts for the property-record chain, DrawingTexts for the drawing-unit chain; pieces go to
 * `out` and created units are linked after `tail`.
 */
#include "KyComplexDashedLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KcGeVector2d.h"
#include "KyDashWalk.h"
#include "KyTmpGraphUnitCount.h"
#include "KyViewData.h"

namespace
{
using namespace KyDashWalkDetail;
using Units = std::vector<Ky::stuComplexLineTypeUnit>;

// Unit kinds that place a text or shape at their element; every other kind is only a dash, gap or
// dot of its length.
constexpr int kText = 2;
constexpr int kShape = 3;
// Texts and shapes are created unstretched.
constexpr double kWidthFactor = 1.0;

bool CarriesText(const Ky::stuComplexLineTypeUnit& unit)
{
    return unit.kind == kText || unit.kind == kShape;
}

// The grid units of the property-record path.
struct GridTexts
{
    using Unit = SpaceData::stuShxTextProperyUnit;
    // Passes the element's text, fonts, scale and offsets with the computed rotation and the
    // segment direction; a null result is skipped by AppendUnitChain.
    static Unit* create(const GraphUnitOpt* opt, const KcGePoint2d& at, const Ky::stuComplexLineTypeUnit& unit,
                        double rotation, const KcGeVector2d& direction)
    {
        return opt->CreateComplexDashedLineText(at, unit.text, unit.fontId, unit.bigFontId, unit.scale, rotation,
                                                kWidthFactor, unit.xOffset, unit.yOffset, unit.shapeNumber,
                                                direction);
    }
};

// The drawing-unit stroke arrays of the GPU path.
struct DrawingTexts
{
    using Unit = SpaceData::stuUnitDoubleArray;
    // Same arguments as GridTexts, given to the factory of the drawing-unit arrays.
    static Unit* create(const GraphUnitOpt* opt, const KcGePoint2d& at, const Ky::stuComplexLineTypeUnit& unit,
                        double rotation, const KcGeVector2d& direction)
    {
        return opt->CreateComplexDashedLineText_WebNew(at, unit.text, unit.fontId, unit.bigFontId, unit.scale,
                                                       rotation, kWidthFactor, unit.xOffset, unit.yOffset,
                                                       unit.shapeNumber, direction);
    }
};

// One segment of a complex walk: its dash geometry, the direction in which
// texts are laid and the chain they are appended to.
template <class Texts>
class ComplexWalk
{
public:
    using Unit = typename Texts::Unit;

    // mLengths is declared before mWalk, so it is built before mWalk takes a pointer to its data;
    // reordering the members would hand DashWalk a pointer taken from an unbuilt vector. The
    // direction is taken between the endpoints after `matrix`, so relative rotations follow the
    // segment as it is output.
    ComplexWalk(double x1, double y1, double x2, double y2, const Units& units, const GraphUnitOpt* opt,
                Unit*& tail, Unit*& head, const KcGeMatrix2d* matrix, bool logicToDrawing, double scale)
        : mLengths(lengthsOf(units)),
          mWalk(x1, y1, x2, y2, mLengths.data(), PatternCount(mLengths), scale),
          mUnits(units), mOpt(opt), mTail(tail), mHead(head), mMatrix(matrix), mLogicToDrawing(logicToDrawing)
    {
        KcGePoint2d from(x1, y1);
        KcGePoint2d to(x2, y2);
        if (matrix)
        {
            from.transformBy(*matrix);
            to.transformBy(*matrix);
        }
        mDirection = to - from;
    }

    bool prepare()
    {
        // Also refuses a direction made infinite or NaN by the matrix, since every relative
        // rotation is derived from it.
        return mWalk.prepare() && std::isfinite(mDirection.x) && std::isfinite(mDirection.y);
    }
    DashWalk& walk() { return mWalk; }
    const Ky::stuComplexLineTypeUnit& unit(int i) const { return mUnits[static_cast<size_t>(i)]; }

    // Creates the text or shape of element `i` at (x, y), counted against the
    // regeneration's limit, and appends it to the chain.
    void place(int i, double x, double y)
    {
        // When IsInShxNum reports false nothing is created or counted, but the callers still emit
        // the dash pieces.
        if (!mOpt || !KyTmpGraphUnitCount::IsInShxNum())
            return;
        KyTmpGraphUnitCount::AddLineShxNum();
        KcGePoint2d at(x, y);
        // Logic-to-drawing conversion is applied before the matrix.
        if (mLogicToDrawing && mOpt->GetViewData())
            at = mOpt->GetViewData()->LToD(at);
        if (mMatrix)
            at.transformBy(*mMatrix);
        const Ky::stuComplexLineTypeUnit& element = unit(i);
        // A relative rotation adds the segment's angle: unit rotation 0.5 on a segment at angle
        // 1.0 gives 1.5, while an absolute one stays 0.5 on any segment.
        const double rotation =
            element.isRotationRelative != 0 ? mDirection.angle() + element.rotation : element.rotation;
        AppendUnitChain(mHead, mTail, Texts::create(mOpt, at, element, rotation, mDirection));
    }

private:
    static std::vector<double> lengthsOf(const Units& units)
    {
        std::vector<double> lengths;
        lengths.reserve(units.size());
        for (const Ky::stuComplexLineTypeUnit& unit : units)
            lengths.push_back(unit.length);
        return lengths;
    }

    std::vector<double> mLengths;
    DashWalk mWalk;
    // Held by reference, as are the chain pointers: the units and the caller's head and tail must
    // outlive the walk, and each append updates the caller's pointers directly.
    const Units& mUnits;
    const GraphUnitOpt* mOpt;
    Unit*& mTail;
    Unit*& mHead;
    const KcGeMatrix2d* mMatrix;
    bool mLogicToDrawing;
    KcGeVector2d mDirection;
};

// Walks the segment from the pattern's first element. With `markGaps`, a gap at the first element
// or at the end leaves a short mark instead of nothing. Always returns true.
template <class Texts>
bool ComplexFresh(double x1, double y1, double x2, double y2, const Units& units, const GraphUnitOpt* opt,
                  KcArray<Ky::stuLineSeg>& out, typename Texts::Unit*& tail, typename Texts::Unit*& head,
                  bool markGaps, const KcGeMatrix2d* matrix, double scale)
{
    ComplexWalk<Texts> complex(x1, y1, x2, y2, units, opt, tail, head, matrix, false, scale);
    DashWalk& walk = complex.walk();
    // prepare() is evaluated first and fails for fewer than two units, so units[0] is read only
    // when it exists; the first element's unscaled length covering the segment also draws it
    // whole.
    if (!complex.prepare() || std::fabs(units[0].length) >= walk.length() || !walk.dashable(walk.unscaledTotal()))
    {
        AppendPiece(out, x1, y1, x2, y2);
        return true;
    }
    const int n = walk.count();
    // A hundredth of the shorter of segment and pattern: a 50-long segment with a pattern
    // totalling 10 gives marks 0.1 long, laid along the segment direction.
    const double mark = std::min(walk.length(), walk.unscaledTotal()) / kEndMarkDivisor;
    const double markX = walk.signX() * mark * walk.cx();
    const double markY = walk.signY() * mark * walk.cy();

    double curX = x1;
    double curY = y1;
    // Where a gap in front of a dropped text began: the final dash starts there.
    bool restart = false;
    double restartX = 0.0;
    double restartY = 0.0;
    int i = 0;
    // The walk stops after kMaxWalkedElements elements even short of the end; pieces made so far
    // stand.
    for (int walked = 0; walked < kMaxWalkedElements; ++walked)
    {
        const double nextX = walk.advanceX(curX, walk.stepLength(i));
        const double nextY = walk.advanceY(curY, walk.stepLength(i));
        const double value = walk.element(i);
        // The crossing element is cut at (x2, y2): a gap becomes an end mark when marking, and a
        // dash or marked dot runs to the end, from the restart point if one is set.
        if (walk.reachesEnd(nextX, nextY))
        {
            if (markGaps && value < 0.0)
                AppendPiece(out, x2 - markX, y2 - markY, x2, y2);
            else if (markGaps || value > 0.0)
                AppendPiece(out, restart ? restartX : curX, restart ? restartY : curY, x2, y2);
            break;
        }
        if (value > 0.0)
            AppendPiece(out, curX, curY, nextX, nextY);
        else if (walked == 0 && markGaps)
        {
            if (value < 0.0)
                AppendPiece(out, nextX - markX, nextY - markY, nextX, nextY);
            else
                AppendPiece(out, curX, curY, nextX, nextY);
        }
        // A restart set in the previous step is already used: its look-ahead used the same step as
        // this step's end check, so that step always reached the end.
        restart = false;
        const int following = i + 1 == n ? 0 : i + 1;
        // The text goes at its element's start only if the following element still ends before the
        // segment end; otherwise it is dropped, and if a gap precedes it the final piece, when
        // drawn, starts back at that gap's start.
        if (CarriesText(complex.unit(i)))
        {
            const double afterX = walk.advanceX(nextX, walk.stepLength(following));
            const double afterY = walk.advanceY(nextY, walk.stepLength(following));
            if (!walk.reachesEnd(afterX, afterY))
                complex.place(i, curX, curY);
            else if (i > 0 && walk.element(i - 1) < 0.0)
            {
                restart = true;
                restartX = walk.advanceX(curX, -walk.stepLength(i - 1));
                restartY = walk.advanceY(curY, -walk.stepLength(i - 1));
            }
        }
        i = following;
        curX = nextX;
        curY = nextY;
    }
    // Nothing drawn, for example only gaps without marking, falls back to the whole segment.
    if (out.isEmpty())
        AppendPiece(out, x1, y1, x2, y2);
    return true;
}

// `endPiece` draws the piece reaching the segment end even inside a gap; `testRatio` adds the
// length-ratio test. Returns whether `out` holds any piece, counting pieces it held before the
// call.
template <class Texts>
bool ComplexContinued(double x1, double y1, double x2, double y2, const Units& units, const GraphUnitOpt* opt,
                      KcArray<Ky::stuLineSeg>& out, typename Texts::Unit*& tail, typename Texts::Unit*& head,
                      int& index, double& used, bool endPiece, const KcGeMatrix2d* matrix, bool logicToDrawing,
                      bool roomForNext, double scale, bool testRatio)
{
    ComplexWalk<Texts> complex(x1, y1, x2, y2, units, opt, tail, head, matrix, logicToDrawing, scale);
    DashWalk& walk = complex.walk();
    // Any failure draws the segment whole and restarts the phase at the pattern start.
    if (!complex.prepare() || !std::isfinite(used) || (testRatio && !walk.dashable(walk.unscaledTotal())))
    {
        AppendPiece(out, x1, y1, x2, y2);
        index = 0;
        used = 0.0;
        return true;
    }
    const int n = walk.count();
    // A phase that does not belong to this pattern starts it afresh.
    if (index < 0 || index >= n)
    {
        index = 0;
        used = 0.0;
    }
    // Steps are lengths along the segment; times this cosine they give their extent on the walking
    // axis, where all end tests are made.
    const double c = walk.axisCosine();
    // The step of the element after `i` along the walking axis, without wrapping round.
    auto stepAfter = [&](int i) { return i + 1 < n ? walk.stepLength(i + 1) * c : 0.0; };

    const int k = index;
    // End of the current element: its step less what earlier segments used, e.g. step 5 with used
    // 2 ends 3 along this segment.
    const double endX = walk.advanceX(x1, walk.stepLength(k) - used);
    const double endY = walk.advanceY(y1, walk.stepLength(k) - used);
    const bool inside = walk.reachesEnd(endX, endY);
    if (inside)
    {
        if (walk.element(k) > 0.0 || endPiece)
            AppendPiece(out, x1, y1, x2, y2);
        // The phase stays on k, grown by this segment's length, so the next segment continues the
        // same element.
        used += walk.length();
    }
    else if (walk.element(k) > 0.0)
        AppendPiece(out, x1, y1, endX, endY);
    if (CarriesText(complex.unit(k)))
    {
        // Axis coordinate where element k began, possibly on an earlier segment; the text is
        // placed at this segment's start when the following element's axis step from there still
        // ends before x2.
        const double start = walk.axisOf(x1, y1) - walk.axisSign() * used * c;
        if (walk.axisBeforeEnd(start + walk.axisSign() * stepAfter(k)))
            complex.place(k, x1, y1);
    }
    if (inside)
        return !out.isEmpty();

    // From here the phase is rewritten; if the walk cap ends the loop it stays at the pattern
    // start.
    index = 0;
    used = 0.0;
    double curX = endX;
    double curY = endY;
    int i = k + 1 == n ? 0 : k + 1;
    for (int walked = 0; walked < kMaxWalkedElements; ++walked)
    {
        const double nextX = walk.advanceX(curX, walk.stepLength(i));
        const double nextY = walk.advanceY(curY, walk.stepLength(i));
        if (walk.reachesEnd(nextX, nextY))
        {
            if (walk.element(i) > 0.0 || endPiece)
                AppendPiece(out, curX, curY, x2, y2);
            index = i;
            // Axis overshoot divided by the cosine gives the length past x2: step 4, cosine 0.8
            // and overshoot 1.6 leave 4 - 2 = 2 used.
            used = walk.stepLength(i) - walk.overshoot(nextX, nextY) / c;
            return !out.isEmpty();
        }
        if (walk.element(i) > 0.0)
            AppendPiece(out, curX, curY, nextX, nextY);
        if (CarriesText(complex.unit(i)))
        {
            // Without roomForNext a text needs only its start before the end; with it, also the
            // next element's axis step.
            const double room = roomForNext ? stepAfter(i) : 0.0;
            if (walk.axisBeforeEnd(walk.axisOf(curX, curY) + walk.axisSign() * room))
                complex.place(i, curX, curY);
        }
        i = i + 1 == n ? 0 : i + 1;
        curX = nextX;
        curY = nextY;
    }
    return !out.isEmpty();
}
} // namespace

namespace KyT
{
// Fresh walk, texts as property records.
bool CalcComplexDashedLine(double x1, double y1, double x2, double y2, const Units& units, const GraphUnitOpt* opt,
                           KcArray<Ky::stuLineSeg>& out, SpaceData::stuShxTextProperyUnit*& tail,
                           SpaceData::stuShxTextProperyUnit*& head, bool markGaps, const KcGeMatrix2d* matrix,
                           double scale)
{
    return ComplexFresh<GridTexts>(x1, y1, x2, y2, units, opt, out, tail, head, markGaps, matrix, scale);
}

// Fresh walk, texts as drawing-unit arrays.
bool CalcComplexDashedLine_WebNew(double x1, double y1, double x2, double y2, const Units& units,
                                  const GraphUnitOpt* opt, KcArray<Ky::stuLineSeg>& out,
                                  SpaceData::stuUnitDoubleArray*& tail, SpaceData::stuUnitDoubleArray*& head,
                                  bool markGaps, const KcGeMatrix2d* matrix, double scale)
{
    return ComplexFresh<DrawingTexts>(x1, y1, x2, y2, units, opt, out, tail, head, markGaps, matrix, scale);
}

// Continued walk without the ratio test, honouring logicToDrawing.
bool CalcComplexDashedLine2(double x1, double y1, double x2, double y2, const Units& units, const GraphUnitOpt* opt,
                            KcArray<Ky::stuLineSeg>& out, SpaceData::stuShxTextProperyUnit*& tail,
                            SpaceData::stuShxTextProperyUnit*& head, int& index, double& used, bool endPiece,
                            const KcGeMatrix2d* matrix, bool logicToDrawing, bool roomForNext, double scale)
{
    return ComplexContinued<GridTexts>(x1, y1, x2, y2, units, opt, out, tail, head, index, used, endPiece, matrix,
                                       logicToDrawing, roomForNext, scale, false);
}

// Continued walk with the ratio test; logicToDrawing is ignored and false is passed, so points are
// only transformed by the matrix.
bool CalcComplexDashedLine2_WebNew(double x1, double y1, double x2, double y2, const Units& units,
                                   const GraphUnitOpt* opt, KcArray<Ky::stuLineSeg>& out,
                                   SpaceData::stuUnitDoubleArray*& tail, SpaceData::stuUnitDoubleArray*& head,
                                   int& index, double& used, bool endPiece, const KcGeMatrix2d* matrix,
                                   bool /*logicToDrawing*/, bool roomForNext, double scale)
{
    return ComplexContinued<DrawingTexts>(x1, y1, x2, y2, units, opt, out, tail, head, index, used, endPiece,
                                          matrix, false, roomForNext, scale, true);
}
} // namespace KyT
