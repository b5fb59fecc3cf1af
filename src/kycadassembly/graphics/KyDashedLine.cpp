/*
 * Cuts one segment by a simple dash pattern of signed lengths, positive for dashes, negative for
 * gaps and zero for dots, using the DashWalk geometry shared with complex linetypes. DashFresh
 * starts the pattern anew at each segment. DashContinued resumes from the phase (`index`, `used`)
 * a previous segment stored, hands the updated phase to the next segment, and can keep gap pieces
 * in `pending` until it is known whether the curve ends inside that gap. KcArray overloads walk
 * unscaled patterns; vector overloads apply `scale`.
 */
#include "KyDashedLine.h"
#include "KyDashWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "KyBase.h"
#include "KyNumeric.h"

namespace
{
using namespace KyDashWalkDetail;

// `scaledTotal` picks which pattern total the ratio test and the mark length use.
bool DashFresh(double x1, double y1, double x2, double y2, const double* pattern, int count,
               KcArray<Ky::stuLineSeg>& out, bool markGaps, double scale, bool scaledTotal)
{
    DashWalk walk(x1, y1, x2, y2, pattern, count, scale);
    // pattern[0] is only read after prepare() found at least two elements; its unscaled length is
    // compared with the segment.
    if (!walk.prepare() || std::fabs(pattern[0]) >= walk.length() ||
        !walk.dashable(scaledTotal ? walk.scaledTotal() : walk.unscaledTotal()))
    {
        AppendPiece(out, x1, y1, x2, y2);
        return true;
    }
    const double mark = std::min(walk.length(), scaledTotal ? walk.scaledTotal() : walk.unscaledTotal()) /
                        kEndMarkDivisor;
    const double markX = walk.signX() * mark * walk.cx();
    const double markY = walk.signY() * mark * walk.cy();

    double curX = x1;
    double curY = y1;
    int i = 0;
    bool finished = false;
    for (int walked = 0; walked < kMaxWalkedElements; ++walked)
    {
        const double nextX = walk.advanceX(curX, walk.stepLength(i));
        const double nextY = walk.advanceY(curY, walk.stepLength(i));
        // On reaching the end `i` still names the crossing element, which the block after the loop
        // cuts at (x2, y2).
        if (walk.reachesEnd(nextX, nextY))
        {
            finished = true;
            break;
        }
        const double value = walk.element(i);
        if (value > 0.0)
            AppendPiece(out, curX, curY, nextX, nextY);
        else if (i == 0 && markGaps)
        {
            if (value < 0.0)
                AppendPiece(out, nextX - markX, nextY - markY, nextX, nextY);
            else
                AppendPiece(out, curX, curY, nextX, nextY);
        }
        i = i + 1 == walk.count() ? 0 : i + 1;
        curX = nextX;
        curY = nextY;
    }
    // If the walk cap stopped the loop, no piece reaches the end.
    if (finished)
    {
        const double value = walk.element(i);
        if (markGaps)
        {
            if (value < 0.0)
                AppendPiece(out, x2 - markX, y2 - markY, x2, y2);
            else
                AppendPiece(out, curX, curY, x2, y2);
        }
        else if (value > 0.0)
            AppendPiece(out, curX, curY, x2, y2);
    }
    if (out.isEmpty())
        AppendPiece(out, x1, y1, x2, y2);
    return true;
}

// Called whenever a dash is drawn: a dash after the gap shows the curve did not end in it, so its
// kept pieces are discarded.
void ClosePending(KcArray<Ky::stuLineSeg>* pending)
{
    if (pending)
        pending->removeAll();
}

// The piece from (fromX, fromY) to the end of the segment inside element
// `value`: drawn when it is a dash or the curve ends here (then an open gap's
// pending pieces follow it), kept pending when it is a gap.
void EndInside(double value, bool last, double fromX, double fromY, double x2, double y2,
               KcArray<Ky::stuLineSeg>& out, KcArray<Ky::stuLineSeg>* pending)
{
    if (value > 0.0 || last)
    {
        AppendPiece(out, fromX, fromY, x2, y2);
        if (last && value < 0.0 && pending)
            out.append(*pending);
        ClosePending(pending);
    }
    else if (value < 0.0 && pending)
        AppendPiece(*pending, fromX, fromY, x2, y2);
}

// `pending` may be null, and then gap pieces are simply dropped. Returns whether `out` holds any
// piece, including earlier ones.
bool DashContinued(double x1, double y1, double x2, double y2, const double* pattern, int count,
                   KcArray<Ky::stuLineSeg>& out, int& index, double& used, bool last,
                   KcArray<Ky::stuLineSeg>* pending, double scale)
{
    DashWalk walk(x1, y1, x2, y2, pattern, count, scale);
    // Failure draws the segment whole, restarts the phase and drops any pending gap pieces.
    if (!walk.prepare() || !std::isfinite(used) || !walk.dashable(walk.unscaledTotal()))
    {
        AppendPiece(out, x1, y1, x2, y2);
        index = 0;
        used = 0.0;
        ClosePending(pending);
        return true;
    }
    // A phase that does not belong to this pattern starts it afresh.
    if (index < 0 || index >= count)
    {
        index = 0;
        used = 0.0;
    }
    const int k = index;
    const double rest = walk.stepLength(k) - used;
    const double endX = walk.advanceX(x1, rest);
    const double endY = walk.advanceY(y1, rest);
    if (walk.reachesEnd(endX, endY))
    {
        EndInside(walk.element(k), last, x1, y1, x2, y2, out, pending);
        // The phase stays in element k, grown by this segment's length.
        used += walk.length();
        return !out.isEmpty();
    }
    if (walk.element(k) > 0.0)
    {
        AppendPiece(out, x1, y1, endX, endY);
        ClosePending(pending);
    }
    // Past element k the phase is rewritten; a walk stopped by the cap leaves it at the pattern
    // start.
    index = 0;
    used = 0.0;

    double curX = endX;
    double curY = endY;
    int i = k + 1 == count ? 0 : k + 1;
    for (int walked = 0; walked < kMaxWalkedElements; ++walked)
    {
        const double nextX = walk.advanceX(curX, walk.stepLength(i));
        const double nextY = walk.advanceY(curY, walk.stepLength(i));
        if (walk.reachesEnd(nextX, nextY))
        {
            EndInside(walk.element(i), last, curX, curY, x2, y2, out, pending);
            index = i;
            // Part of element i inside this segment: its step less the axis overshoot converted to
            // a length along the segment.
            used = walk.stepLength(i) - walk.overshoot(nextX, nextY) / walk.axisCosine();
            return !out.isEmpty();
        }
        if (walk.element(i) > 0.0)
        {
            AppendPiece(out, curX, curY, nextX, nextY);
            ClosePending(pending);
        }
        i = i + 1 == count ? 0 : i + 1;
        curX = nextX;
        curY = nextY;
    }
    return !out.isEmpty();
}
} // namespace

namespace KyT
{
bool CalcDashedLine(double x1, double y1, double x2, double y2, const KcArray<double>& pattern,
                    KcArray<Ky::stuLineSeg>& out, bool markGaps)
{
    // Unscaled pattern; ratio test against the unscaled total.
    return DashFresh(x1, y1, x2, y2, pattern.asArrayPtr(), pattern.length(), out, markGaps, 1.0, false);
}

bool CalcDashedLine(double x1, double y1, double x2, double y2, const std::vector<double>& pattern,
                    KcArray<Ky::stuLineSeg>& out, bool markGaps, double scale)
{
    // Scaled pattern; ratio test and marks by the scaled total.
    return DashFresh(x1, y1, x2, y2, pattern.data(), PatternCount(pattern), out, markGaps, scale, true);
}

bool CalcDashedLine2(double x1, double y1, double x2, double y2, const KcArray<double>& pattern,
                     KcArray<Ky::stuLineSeg>& out, int& index, double& used, bool last,
                     KcArray<Ky::stuLineSeg>* pending)
{
    // Continued walk, unscaled, with a pending store for gap pieces.
    return DashContinued(x1, y1, x2, y2, pattern.asArrayPtr(), pattern.length(), out, index, used, last, pending,
                         1.0);
}

bool CalcDashedLine2(double x1, double y1, double x2, double y2, const std::vector<double>& pattern,
                     KcArray<Ky::stuLineSeg>& out, int& index, double& used, bool last, double scale)
{
    // Continued walk with scale and no pending store.
    return DashContinued(x1, y1, x2, y2, pattern.data(), PatternCount(pattern), out, index, used, last, nullptr,
                         scale);
}
} // namespace KyT
