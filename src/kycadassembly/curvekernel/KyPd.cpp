/*
 * Turns curve paths into hatch regions. Paths are cut at their crossings and assembled into a
 * junction graph, where single-curve duplicates are dropped. The graph is then traced into closed
 * loops, and the loops are sorted by signed area into outer loops and holes. Finally each region
 * goes to the sink. The path lists m_listA and m_listB, the current path and the sink are
 * inherited state; run works on what prepare left in m_listA.
 */
#include "curvekernel/KyPd.h"

#include <cmath>
#include <new>

#include "curvekernel/KyCcq.h"
#include "curvekernel/KyJj.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelRandom.h"
#include "curvekernel/KyQx.h"
#include "curvekernel/KyQxPair.h"
#include "curvekernel/KySx.h"
#include "curvekernel/KyZzJjCurve.h"
#include "curvekernel/KyZzJjPath.h"

using namespace KyKernel;

namespace
{
constexpr int kMaxNestingAttempts = 49;

KyZzJjPath* loopIn(const KyJhDxSz& list, int32_t index)
{
    return static_cast<KyZzJjPath*>(list.at(index));
}

// Whether `path` has a single curve lying on the single curve of one of the
// paths of `junction` that end at `end`.
int duplicatesPathAt(const KyZzJjPath& path, const KyJj& junction, const KyJj* end, double tol, bool& duplicate)
{
    // Only the first curve of `path` is compared. Paths not ending at `end` or with more than one
    // curve are skipped, and the first confirmed overlap ends the search through the loop
    // condition.
    const KyQx* curve = path.curveAt(0)->curve();
    for (int32_t i = 0; i < junction.pathCount() && !duplicate; ++i) {
        const KyZzJjPath* other = junction.pathAt(i);
        if (other == &path || other->endJunction() != end || other->curveCount() != 1)
            continue;
        int yes = 0;
        const int status = curveLiesOnCurve(curve, other->curveAt(0)->curve(), tol, yes);
        if (status != kOk)
            return status;
        duplicate = yes == 1;
    }
    return kOk;
}
} // namespace

KyPd::KyPd(double tol, KyCcq* sink) : KyZzJj(tol, sink)
{
    reseedRandom();
}

KyPd::~KyPd() = default;

int KyPd::beginPath(int32_t closedFlag, int32_t loopFlag, void* data)
{
    // A path begun but never flushed is deleted before the new one replaces it.
    delete m_current;
    m_current = new (std::nothrow) KyZzJjPath(closedFlag, loopFlag, data);
    return m_current != nullptr ? kOk : kNoMemory;
}

int KyPd::splitCurrentSet(int64_t tag)
{
    return splitAndCut(tag);
}

int KyPd::prepare(int64_t tag, int32_t, int32_t)
{
    int status = splitCurrentSet(tag);
    if (status != kOk)
        return status;
    // The receiver points at m_listB during the mutual split. Its contents are appended to m_listA
    // only when that split succeeded.
    m_receiver = &m_listB;
    status = splitSetsAgainstEachOther();
    if (status == kOk)
        status = moveRange(m_listB, 0, m_listB.count(), m_listA);
    return status;
}

int KyPd::attachPath(KyZzJjPath* path, KyJj* junction)
{
    if (path->curveCount() == 1 && path->endJunction() != nullptr) {
        bool duplicate = false;
        // The check runs both ways, so a twin stored at the far junction and pointing back here
        // also counts. A duplicate is deleted and kOk returned, so it never enters the graph.
        int status = duplicatesPathAt(*path, *junction, path->endJunction(), m_tol, duplicate);
        if (status == kOk && !duplicate)
            status = duplicatesPathAt(*path, *path->endJunction(), junction, m_tol, duplicate);
        if (status != kOk || duplicate) {
            delete path;
            return status;
        }
    }
    return KyZzJj::attachPath(path, junction);
}

int KyPd::run()
{
    if (m_listA.count() == 0)
        return kOk;
    int status = buildGraph();
    if (status == kOk)
        status = makeReversedTwins();
    if (status == kOk)
        status = traceLoops();
    if (status == kOk)
        status = nestLoops();
    if (status == kOk)
        status = emitRegions();
    return status;
}

int KyPd::nestLoops()
{
    // Walking backwards keeps removeAt(i) from shifting loops not yet visited.
    for (int32_t i = m_listA.count() - 1; i >= 0; --i) {
        KyZzJjPath* loop = loopIn(m_listA, i);
        if (loop->curveCount() == 0)
            return kFailed;
        double area2 = 0.0;
        for (int32_t k = 0; k < loop->curveCount(); ++k) {
            const int status = loop->curveAt(k)->curve()->addSignedArea2(area2, nullptr);
            if (status != kOk)
                return status;
        }
        // Loops with |area| <= 1e-9 are deleted. A positive area opens a new region with the loop
        // first. Negative loops stay in m_listA for the second pass.
        if (std::fabs(area2) <= kParamTol) {
            m_listA.removeAt(i);
            delete loop;
        } else if (area2 > 0.0) {
            KyXlLjLb* region = new (std::nothrow) KyXlLjLb();
            if (region == nullptr)
                return kNoMemory;
            int status = region->append(loop);
            // When the region cannot be stored, removeAt(0) takes the loop back out before the
            // region is deleted; the loop is still in m_listA.
            if (status == kOk && (status = m_regions.append(region)) != kOk)
                region->removeAt(0);
            if (status != kOk) {
                delete region;
                return status;
            }
            m_listA.removeAt(i);
        }
    }

    while (m_listA.count() > 0) {
        KyZzJjPath* loop = loopIn(m_listA, m_listA.count() - 1);
        m_listA.removeAt(m_listA.count() - 1);
        KyXlLjLb* container = nullptr;
        bool tested = false;
        // An attempt ends once a curve yields a test ray and every region's hit test succeeds. A
        // curve without a ray, or a failing hit test, passes the try to the next curve or attempt.
        // After 49 fruitless attempts the loop is unplaced.
        for (int attempt = 0; attempt < kMaxNestingAttempts && !tested; ++attempt) {
            for (int32_t k = 0; k < loop->curveCount() && !tested; ++k) {
                KcGePoint3d origin;
                KcGeVector3d direction;
                if (KyZzJjPath::testRayFrom(*loop->curveAt(k)->curve(), origin, direction) != kOk)
                    continue;
                const KySx ray(origin, direction);
                double best = kInfinity;
                KyXlLjLb* candidate = nullptr;
                int status = kOk;
                for (int32_t r = 0; r < m_regions.count() && status == kOk; ++r) {
                    KyXlLjLb* region = static_cast<KyXlLjLb*>(m_regions.at(r));
                    int hit = 0;
                    // best carries the nearest distance found so far from region to region, so the
                    // last region reporting a hit becomes the candidate. With no hit, container
                    // stays null and the loop goes to m_unplaced.
                    status = loopIn(*region, 0)->rayHitDistance(ray, best, hit);
                    if (status == kOk && hit == 1)
                        candidate = region;
                }
                if (status != kOk)
                    continue;
                container = candidate;
                tested = true;
            }
        }
        KyXlLjLb& target = container != nullptr ? *container : m_unplaced;
        const int status = target.append(loop);
        if (status != kOk) {
            delete loop;
            return status;
        }
    }
    return kOk;
}

int KyPd::emitRegions()
{
    for (int32_t r = 0; r < m_regions.count(); ++r) {
        KyXlLjLb* region = static_cast<KyXlLjLb*>(m_regions.at(r));
        // Empty regions are cleared and skipped without calling the sink.
        if (region->count() == 0) {
            region->clear();
            continue;
        }
        int status = m_sink->beginRegion();
        for (int32_t k = 0; k < region->count() && status == kOk; ++k) {
            KyZzJjPath* loop = loopIn(*region, k);
            if (loop != nullptr && loop->curveCount() > 0)
                status = emitLoop(*loop);
            region->deleteAt(k);
        }
        if (status == kOk)
            status = m_sink->endRegion(m_context, 1, 0);
        // A failure returns at once, leaving later regions unemitted.
        if (status != kOk)
            return status;
        region->clear();
    }
    return kOk;
}
