#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "KyBase.h"
#include "KyDashedLine.h"
#include "KyNumeric.h"

// The geometry the dash walks of simple and complex linetypes share.
namespace KyDashWalkDetail
{
constexpr double kMinAxisExtent = 1e-4;
constexpr double kMaxLengthRatio = 3000.0;
constexpr int kMaxWalkedElements = 3000;
constexpr double kEndMarkDivisor = 100.0;
// Patterns up to this size keep their steps on the stack.
constexpr int kInlineSteps = 32;

// The element count of a pattern; beyond the 32-bit range 0, so that such a
// pattern is not walked (treated as too short).
inline int PatternCount(const std::vector<double>& pattern)
{
    return pattern.size() > static_cast<size_t>(INT32_MAX) ? 0 : static_cast<int>(pattern.size());
}

// Appends the units `made` returns (linked through pNext) to the chain
// (`head`, `tail`); the tail moves to the chain's last unit.
template <class Unit>
void AppendUnitChain(Unit*& head, Unit*& tail, Unit* made)
{
    if (!made)
        return;
    if (!tail)
    {
        tail = made;
        if (!head)
            head = made;
    }
    else
        tail->pNext = made;
    while (tail->pNext)
        tail = tail->pNext;
}

inline void AppendPiece(KcArray<Ky::stuLineSeg>& list, double x1, double y1, double x2, double y2)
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
    // The coordinate along the walking axis, and its walking sign.
    double axisOf(double x, double y) const { return mAlongX ? x : y; }
    double axisSign() const { return mAlongX ? mSignX : mSignY; }
    // Whether the axis coordinate `a` lies strictly before the end.
    bool axisBeforeEnd(double a) const { return axisSign() > 0 ? a < axisOf(mX2, mY2) : a > axisOf(mX2, mY2); }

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

} // namespace KyDashWalkDetail
