/*
 * Holds a chain of kernel curves and answers queries about the chain as a whole. Appending marks
 * joins and takes ownership of the curves. update then reads the parameter range from the first
 * and last curves, decides the closed bit from their end points and compacts the storage. The
 * query methods walk the curves in order, skip null slots and stop at the first curve that returns
 * a non-kOk status. The skipped and no-crossings flag bits make some of these queries answer kOk
 * without looking at any curve.
 */
#include "curvekernel/KyXlLj.h"

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQx.h"
#include "curvekernel/KyZx.h"

using namespace KyKernel;

KyXlLj::KyXlLj() : m_flags(0), m_start(0.0), m_end(0.0) {}

KyXlLj::KyXlLj(int32_t capacity) : KyJhDxSz(capacity), m_flags(0), m_start(0.0), m_end(0.0) {}

KyXlLj::~KyXlLj() = default;

KyXlLjLb::~KyXlLjLb() = default;

KyQx* KyXlLj::curveAt(int32_t index) const
{
    return static_cast<KyQx*>(at(index));
}

int KyXlLj::appendCurve(KyQx* curve, bool joined)
{
    // The unjoined bit is set before append runs, so it stays set even when append fails and the
    // caller keeps the curve.
    if (!joined)
        m_flags |= KyChainFlag::kUnjoined;
    return append(curve);
}

int KyXlLj::appendAll(KyJhDxSz& other)
{
    const int32_t n = other.count();
    if (n == 0)
        return kOk;
    // appendRange runs first; on a failing status it is returned before `other` is touched.
    const int status = appendRange(other, 0, n);
    if (status != kOk)
        return status;
    // Removing from the back empties `other` without shifting its remaining slots. Only m_end is
    // refreshed here, and m_start keeps its old value, so update is what recomputes both ends.
    while (other.count() > 0)
        other.removeAt(other.count() - 1);
    if (const KyQx* last = curveAt(count() - 1))
        m_end = last->endParam();
    return kOk;
}

int KyXlLj::startPoint(KcGePoint3d& point) const
{
    const KyQx* first = curveAt(0);
    return first != nullptr ? first->startPoint(point) : kNoResult;
}

int KyXlLj::endPoint(KcGePoint3d& point) const
{
    const KyQx* last = curveAt(count() - 1);
    return last != nullptr ? last->endPoint(point) : kNoResult;
}

void KyXlLj::setFlag(uint32_t bits, bool on)
{
    if (on)
        m_flags |= bits;
    else
        m_flags &= ~bits;
}

int KyXlLj::update()
{
    if (count() == 0) {
        clear();
        return kNoResult;
    }
    const KyQx* first = curveAt(0);
    const KyQx* last = curveAt(count() - 1);
    // A chain with null slots (after deleteAt) has no usable ends.
    if (first == nullptr || last == nullptr)
        return kNoResult;
    m_start = first->startParam();
    m_end = last->endParam();
    KcGePoint3d a;
    KcGePoint3d b;
    // Both end points must be read successfully; if either read fails, the closed bit is cleared
    // just as for ends that lie apart.
    const bool closed = first->startPoint(a) == kOk && last->endPoint(b) == kOk && a.distanceTo(b) <= kLengthTol;
    setFlag(KyChainFlag::kClosed, closed);
    return compact();
}

void KyXlLj::closestPoint(const KcGePoint3d& point, KcGePoint3d* closest, double* distance, KyQx** curve, double* t,
                          int32_t* index) const
{
    double best = kInfinity;
    KcGePoint3d bestPoint;
    double bestParam = 0.0;
    KyQx* bestCurve = nullptr;
    int32_t bestIndex = -1;
    for (int32_t i = 0; i < count(); ++i) {
        KyQx* c = curveAt(i);
        if (c == nullptr)
            continue;
        KcGePoint3d p;
        double u = 0.0;
        double d = kInfinity;
        // Every curve except the first gets true for the last argument. Because of the strict <,
        // an equal distance found later never replaces an earlier curve.
        if (c->closestPointTo(point, p, u, d, i > 0) == kOk && d < best) {
            best = d;
            bestPoint = p;
            bestParam = u;
            bestCurve = c;
            bestIndex = i;
        }
    }
    // distance is written even when no curve answered, and then it holds kInfinity. closest and t
    // are written only when some curve was found.
    if (distance != nullptr)
        *distance = best;
    if (bestCurve != nullptr) {
        if (closest != nullptr)
            *closest = bestPoint;
        if (t != nullptr)
            *t = bestParam;
    }
    if (curve != nullptr)
        *curve = bestCurve;
    if (index != nullptr)
        *index = bestIndex;
}

int KyXlLj::countLineCrossings(const KyZx& line, int& count) const
{
    // count is added to and never reset, so a caller can total it over several chains. A chain
    // with either bit set adds nothing and returns kOk.
    if ((m_flags & (KyChainFlag::kSkipped | KyChainFlag::kNoCrossings)) != 0)
        return kOk;
    for (int32_t i = 0; i < this->count(); ++i) {
        const KyQx* c = curveAt(i);
        if (c == nullptr)
            continue;
        const int status = c->countLineCrossing(line, count);
        if (status != kOk)
            return status;
    }
    return kOk;
}

int KyXlLj::lineHitRanges(const KyZx& line, bool keepZero, double* nearestAhead, double* farthestAhead,
                          double* nearestBehind, double* farthestBehind) const
{
    // Only the skipped bit is tested here; the no-crossings bit does not stop hit ranges.
    if (isSkipped())
        return kOk;
    for (int32_t i = 0; i < count(); ++i) {
        const KyQx* c = curveAt(i);
        if (c == nullptr)
            continue;
        const int status = c->lineHitRanges(line, keepZero, nearestAhead, farthestAhead, nearestBehind, farthestBehind);
        if (status != kOk)
            return status;
    }
    return kOk;
}
