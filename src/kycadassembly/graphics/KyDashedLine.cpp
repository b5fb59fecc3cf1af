#include "KyDashedLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "KyBase.h"
#include "KyNumeric.h"

namespace
{
constexpr double kMinAxisExtent = 1e-4;
constexpr double kMaxLengthRatio = 3000.0;
constexpr int kMaxWalkedElements = 3000;
constexpr double kEndMarkDivisor = 100.0;
// Patterns up to this size keep their steps on the stack.
constexpr int kInlineSteps = 32;

void AppendPiece(KcArray<Ky::stuLineSeg>& list, double x1, double y1, double x2, double y2)
{
    list.append(Ky::stuLineSeg{x1, y1, x2, y2});
}

// The geometry of one segment and its pattern that every walk shares: the
// walking axis and directions, the unit direction and the per-element steps.
class DashWalk
{
public:
    DashWalk(double x1, double y1, double x2, double y2, const double* pattern, int count, double scale)
        : mX1(x1), mY1(y1), mX2(x2), mY2(y2), mPattern(pattern), mCount(count), mScale(scale)
    {
    }
    DashWalk(const DashWalk&) = delete;
    DashWalk& operator=(const DashWalk&) = delete;

    // Checks the pattern size, finiteness and the walking-axis extent and
    // sets up the steps; false when the segment must be emitted whole.
    bool prepare()
    {
        if (mCount < 2)
            return false;
        if (!std::isfinite(mX1) || !std::isfinite(mY1) || !std::isfinite(mX2) || !std::isfinite(mY2) ||
            !std::isfinite(mScale))
            return false;
        for (int i = 0; i < mCount; ++i)
            if (!std::isfinite(mPattern[i]) || !std::isfinite(std::fabs(mPattern[i]) * mScale))
                return false;
        const double dx = std::fabs(mX2 - mX1);
        const double dy = std::fabs(mY2 - mY1);
        mAlongX = dx > dy;
        mSignX = mX1 <= mX2 ? 1.0 : -1.0;
        mSignY = mY1 <= mY2 ? 1.0 : -1.0;
        if ((mAlongX ? dx : dy) < kMinAxisExtent)
            return false;
        mLength = std::sqrt(dx * dx + dy * dy);
        if (!std::isfinite(mLength))
            return false;
        mCx = dx / mLength;
        mCy = dy / mLength;
        if (mCount > kInlineSteps)
            mHeapSteps.resize(static_cast<size_t>(mCount));
        for (int i = 0; i < mCount; ++i)
        {
            const double size = std::fabs(mPattern[i]) * mScale;
            mUnscaledTotal += std::fabs(mPattern[i]);
            mScaledTotal += size;
            stepLength(i) = size;
        }
        return true;
    }

    // Length, ratio test against the given pattern length.
    bool dashable(double patternLength) const
    {
        return !KyT::IsZero(patternLength, KyBase::kDblEpsilon) && mLength / patternLength <= kMaxLengthRatio;
    }

    bool reachesEnd(double x, double y) const
    {
        if (mAlongX)
            return mSignX > 0 ? x >= mX2 : x <= mX2;
        return mSignY > 0 ? y >= mY2 : y <= mY2;
    }
    // Distance along the walking axis by which (x, y) passes the end.
    double overshoot(double x, double y) const { return mAlongX ? std::fabs(x - mX2) : std::fabs(y - mY2); }
    double axisCosine() const { return mAlongX ? mCx : mCy; }

    double advanceX(double x, double length) const { return x + mSignX * length * mCx; }
    double advanceY(double y, double length) const { return y + mSignY * length * mCy; }

    double& stepLength(int i) { return mCount > kInlineSteps ? mHeapSteps[static_cast<size_t>(i)] : mInline[i]; }
    double element(int i) const { return mPattern[i]; }
    int count() const { return mCount; }
    double length() const { return mLength; }
    double scaledTotal() const { return mScaledTotal; }
    double unscaledTotal() const { return mUnscaledTotal; }
    double cx() const { return mCx; }
    double cy() const { return mCy; }
    double signX() const { return mSignX; }
    double signY() const { return mSignY; }

private:
    double mX1, mY1, mX2, mY2;
    const double* mPattern;
    int mCount;
    double mScale;
    bool mAlongX = false;
    double mSignX = 1.0, mSignY = 1.0;
    double mLength = 0.0, mCx = 0.0, mCy = 0.0;
    double mScaledTotal = 0.0, mUnscaledTotal = 0.0;
    double mInline[kInlineSteps] = {};
    std::vector<double> mHeapSteps;
};

bool DashFresh(double x1, double y1, double x2, double y2, const double* pattern, int count,
               KcArray<Ky::stuLineSeg>& out, bool markGaps, double scale, bool scaledTotal)
{
    DashWalk walk(x1, y1, x2, y2, pattern, count, scale);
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

bool DashContinued(double x1, double y1, double x2, double y2, const double* pattern, int count,
                   KcArray<Ky::stuLineSeg>& out, int& index, double& used, bool last,
                   KcArray<Ky::stuLineSeg>* pending, double scale)
{
    DashWalk walk(x1, y1, x2, y2, pattern, count, scale);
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
        used += walk.length();
        return !out.isEmpty();
    }
    if (walk.element(k) > 0.0)
    {
        AppendPiece(out, x1, y1, endX, endY);
        ClosePending(pending);
    }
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

int PatternCount(const std::vector<double>& pattern)
{
    // Patterns beyond the 32-bit range are not dashed (treated as too short).
    return pattern.size() > static_cast<size_t>(INT32_MAX) ? 0 : static_cast<int>(pattern.size());
}
} // namespace

namespace KyT
{
bool CalcDashedLine(double x1, double y1, double x2, double y2, const KcArray<double>& pattern,
                    KcArray<Ky::stuLineSeg>& out, bool markGaps)
{
    return DashFresh(x1, y1, x2, y2, pattern.asArrayPtr(), pattern.length(), out, markGaps, 1.0, false);
}

bool CalcDashedLine(double x1, double y1, double x2, double y2, const std::vector<double>& pattern,
                    KcArray<Ky::stuLineSeg>& out, bool markGaps, double scale)
{
    return DashFresh(x1, y1, x2, y2, pattern.data(), PatternCount(pattern), out, markGaps, scale, true);
}

bool CalcDashedLine2(double x1, double y1, double x2, double y2, const KcArray<double>& pattern,
                     KcArray<Ky::stuLineSeg>& out, int& index, double& used, bool last,
                     KcArray<Ky::stuLineSeg>* pending)
{
    return DashContinued(x1, y1, x2, y2, pattern.asArrayPtr(), pattern.length(), out, index, used, last, pending,
                         1.0);
}

bool CalcDashedLine2(double x1, double y1, double x2, double y2, const std::vector<double>& pattern,
                     KcArray<Ky::stuLineSeg>& out, int& index, double& used, bool last, double scale)
{
    return DashContinued(x1, y1, x2, y2, pattern.data(), PatternCount(pattern), out, index, used, last, nullptr,
                         scale);
}
} // namespace KyT
