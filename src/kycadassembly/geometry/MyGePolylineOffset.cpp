// The offset of a polyline: kernel chains of segments and circular arcs are
// simplified, offset curve by curve, trimmed or joined at their corners, cut
// where the result crosses itself, and the pieces that keep their distance
// from the source are chained back into polylines.
// Entry points: MyGePolyline2d::getOffsetCurves and its public face
// KcGePolyline2d::GetOffsetCurves; the rest of MyGePolyline2d is in
// MyGePolyline2d.cpp. The side is that of the source curve nearest to the
// side point (the other with `flip`); offsetChain answers 0 or a code of its
// own (kNothingToOffset, kEmptyJoin, kCannotJoin), which becomes false.
// Invariants: every kernel curve is held by a CurvePtr and every polyline
// made is either handed out or deleted: on any failure `out` is emptied,
// polylines it held before the call included. Simplifying drops segments
// shorter than 0.01 in every coordinate and merges collinear runs (chains of
// more than 200 curves also merge points within 1e-4 of the line).

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "KcGePolyline2d.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQxPair.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyTyQx.h"
#include "curvekernel/KyUndX.h"
#include "curvekernel/KyXlLj.h"
#include "curvekernel/KyZx.h"
#include "geometry/MyGePolyline2d.h"

namespace
{
constexpr int kNothingToOffset = -5001;
constexpr int kEmptyJoin = 33880;
constexpr int kCannotJoin = 33881;

using CurvePtr = std::unique_ptr<KyQx>;
using Curves = std::vector<CurvePtr>;

// Owns its curves in path order. closed is set where the last end meets the first start within
// 1e-6, and simplify and prepare carry it over to the chain they build.
struct Chain
{
    Curves curves;
    bool closed = false;
};

KcGeVector3d sub(const KcGePoint3d& a, const KcGePoint3d& b)
{
    return KcGeVector3d(a.x - b.x, a.y - b.y, a.z - b.z);
}

double len(const KcGeVector3d& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

KcGeVector3d unit(const KcGeVector3d& v)
{
    const double l = len(v);
    // A zero vector comes back unchanged, so a zero-length segment has no direction, and
    // parallelOrOpposite rejects it because its dot product is 0.
    return l > 0.0 ? KcGeVector3d(v.x / l, v.y / l, v.z / l) : v;
}

double dot(const KcGeVector3d& a, const KcGeVector3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// ((0, 0, 1) x a) . b
double leftTurn(const KcGeVector3d& a, const KcGeVector3d& b)
{
    // Positive when b points to the left of a in the XY plane: a=(1,0) and b=(0,1) give 1. z is
    // ignored.
    return -a.y * b.x + a.x * b.y;
}

// Compares coordinate by coordinate, not by Euclidean distance: at tol 1e-6, (0,0,0) and
// (1e-6,0,0) differ.
bool differ(const KcGePoint3d& a, const KcGePoint3d& b, double tol)
{
    return std::fabs(a.x - b.x) >= tol || std::fabs(a.y - b.y) >= tol || std::fabs(a.z - b.z) >= tol;
}

KcGePoint3d startOf(const KyQx& c)
{
    KcGePoint3d p;
    c.startPoint(p);
    return p;
}

KcGePoint3d endOf(const KyQx& c)
{
    KcGePoint3d p;
    c.endPoint(p);
    return p;
}

bool isSegment(const KyQx& c)
{
    return c.kind() == KyCurveKind::kSegment;
}

// Returns the curve as a KyTyQx only when it is an ellipse whose isCircle reports a circle, and
// fills radius. The cast relies on kEllipse curves being KyTyQx.
const KyTyQx* asCircularArc(const KyQx& c, double& radius)
{
    if (c.kind() != KyCurveKind::kEllipse)
        return nullptr;
    const KyTyQx* arc = static_cast<const KyTyQx*>(&c);
    return arc->isCircle(radius) ? arc : nullptr;
}

// An arc counts as clockwise when its minor axis lies to the right of its major axis, so the axes
// decide the turning sense, not the parameter range.
bool isClockwise(const KyTyQx& arc)
{
    return leftTurn(arc.majorAxis(), arc.minorAxis()) < 0.0;
}

bool parallelOrOpposite(const KcGeVector3d& u1, const KcGeVector3d& u2)
{
    // True when |u1·u2| is within 1e-9 of 1, so reversed directions also count: (1,0) and (-1,0)
    // pass. Zero vectors never pass.
    return std::fabs(std::fabs(dot(u1, u2)) - 1.0) <= 1e-9;
}

// Projects q onto p→b with the parameter clamped to [0,1], so a point past either end measures to
// that end. A degenerate p=b measures to p.
double distanceToSegment(const KcGePoint3d& q, const KcGePoint3d& p, const KcGePoint3d& b)
{
    const KcGeVector3d d = sub(b, p);
    const double l2 = dot(d, d);
    double t = l2 > 0.0 ? dot(sub(q, p), d) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const KcGePoint3d f(p.x + t * d.x, p.y + t * d.y, p.z + t * d.z);
    return len(sub(q, f));
}

// Rebuilds o. Segments whose extent is below s in every coordinate are dropped. A segment is
// extended over the next one when their directions are parallel or, for c ≥ 0, when the shared
// vertex lies within c of the combined segment. Arcs are copied as they are. Any other curve kind
// fails with kNothingToOffset, and o is replaced only on success.
int simplify(Chain& o, double s, double c)
{
    Chain n;
    n.closed = o.closed;
    // current is the last segment still open to extension. It is reset after an arc and after a
    // segment that does not merge, so the segment after that is tested only by direction against
    // the last one.
    KyZx* current = nullptr;
    for (const CurvePtr& curve : o.curves) {
        double r = 0.0;
        if (asCircularArc(*curve, r) != nullptr) {
            const KcGePoint3d arcStart = startOf(*curve);
            // Stretches the open segment to the arc's start, so tiny segments skipped just before
            // the arc leave no gap.
            if (current != nullptr && len(sub(endOf(*current), arcStart)) > 1e-6)
                current->setThroughPoint(arcStart);
            n.curves.emplace_back(curve->clone());
            current = nullptr;
            continue;
        }
        if (!isSegment(*curve))
            return kNothingToOffset;
        const KcGePoint3d a = startOf(*curve);
        const KcGePoint3d b = endOf(*curve);
        // Example with s = 0.01: a segment from (0,0) to (0.008,0.008) is dropped, although its
        // length is about 0.011.
        if (std::fabs(b.x - a.x) < s && std::fabs(b.y - a.y) < s && std::fabs(b.z - a.z) < s)
            continue;
        if (current != nullptr) {
            const KcGePoint3d p = startOf(*current);
            const KcGePoint3d q = endOf(*current);
            // The direction test starts from the current end q, not from a, so a gap left by
            // skipped segments does not change the direction checked.
            if (parallelOrOpposite(unit(sub(q, p)), unit(sub(b, q))) || (c >= 0.0 && distanceToSegment(q, p, b) < c)) {
                current->setThroughPoint(b);
            } else {
                n.curves.emplace_back(new KyZx(a, b));
                current = nullptr;
            }
            continue;
        }
        // With no open segment, a segment straight after a non-merged one can still extend it when
        // the directions agree.
        if (!n.curves.empty() && isSegment(*n.curves.back())) {
            KyZx& last = static_cast<KyZx&>(*n.curves.back());
            if (parallelOrOpposite(unit(sub(a, startOf(last))), unit(sub(b, a)))) {
                last.setThroughPoint(b);
                continue;
            }
        }
        auto* segment = new KyZx(a, b);
        n.curves.emplace_back(segment);
        current = segment;
    }
    if (n.curves.empty())
        return kNothingToOffset;
    o = std::move(n);
    return 0;
}

// Prepares o for an offset of distance d to side g (±1). An arc is kept unless d reaches its
// radius, the arc is clockwise and g is negative. A segment is folded into the previous one when
// their directions match, or when the corner between them is tight for the distance and turns
// toward the offset side. o is left as it was if nothing remains.
void prepare(Chain& o, double g, double d)
{
    Chain result;
    result.closed = o.closed;
    KyZx* previous = nullptr;
    for (const CurvePtr& curve : o.curves) {
        double r = 0.0;
        if (const KyTyQx* arc = asCircularArc(*curve, r)) {
            if (!(d >= r && isClockwise(*arc) && g < 0.0))
                result.curves.emplace_back(curve->clone());
            previous = nullptr;
            continue;
        }
        const KcGePoint3d a = startOf(*curve);
        const KcGePoint3d b = endOf(*curve);
        if (previous != nullptr) {
            const KcGeVector3d v = sub(a, startOf(*previous));
            const double lv = len(v);
            bool merge = lv <= 1e-10;
            if (!merge) {
                const KcGeVector3d u1 = unit(v);
                const KcGeVector3d u2 = unit(sub(b, a));
                // e is |u2 − u1| divided by the previous segment's length, so 1/e is a radius-like
                // size of the corner. Example: previous length 1 and a 90° turn give |u2−u1| ≈
                // 1.414 and 1/e ≈ 0.707. With d = 1 > 0.807 and a turn toward the offset side, the
                // previous segment is stretched to b.
                const double e = len(u2 - u1) / lv;
                merge = e <= 1e-10 || (d > 1.0 / e + 0.1 && leftTurn(u1, u2) * g > 0.0);
            }
            if (merge) {
                previous->setThroughPoint(b);
                continue;
            }
        }
        auto* segment = new KyZx(a, b);
        result.curves.emplace_back(segment);
        previous = segment;
    }
    if (!result.curves.empty())
        o = std::move(result);
}

// Length of c, or 0 when the kernel call fails.
double curveLength(const KyQx& c)
{
    double l = 0.0;
    return c.length(l) == 0 ? l : 0.0;
}

// Distance from a point to the carrying line of a segment.
double lineDistance(const KyQx& segment, const KcGePoint3d& p)
{
    const KcGePoint3d a = startOf(segment);
    const KcGeVector3d d = unit(sub(endOf(segment), a));
    const KcGeVector3d v = sub(p, a);
    // With d a unit vector, |d × v| is the perpendicular distance. A zero-length segment gives 0.
    return std::fabs(leftTurn(d, v));
}

// True when the offset arc (radius r) fits strictly between a neighbouring source curve n and its
// offset nOffset. That holds when the arc's centre lies at distances d1 and d2 from them that add
// to d within 1e-10, and both distances exceed r. Only segment pairs or arc pairs are tested, and
// only when d ≥ 2r. Example: d = 4, r = 1 and a centre 2 from each line give 2 + 2 = 4 and 1 < 2,
// so the arc is dropped.
bool squeezed(const KyTyQx& arc, double r, const KyQx* n, const KyQx* nOffset, double d)
{
    if (n == nullptr || nOffset == nullptr || d < 2.0 * r)
        return false;
    double d1 = 0.0;
    double d2 = 0.0;
    double rn = 0.0;
    double rno = 0.0;
    const KyTyQx* nArc = asCircularArc(*n, rn);
    const KyTyQx* noArc = asCircularArc(*nOffset, rno);
    if (nArc != nullptr && noArc != nullptr) {
        const double c = len(sub(arc.centre(), noArc->centre()));
        d1 = rn > rno ? c - rno : c - rn;
        d2 = std::max(rn, rno) - c;
    } else if (isSegment(*n) && isSegment(*nOffset)) {
        d1 = lineDistance(*n, arc.centre());
        d2 = lineDistance(*nOffset, arc.centre());
    } else {
        return false;
    }
    return std::fabs(d1 + d2 - d) <= 1e-10 && r < d1 && r < d2;
}

// Decides whether f simply carries on from c, so that no trim or corner arc is needed. Two
// segments continue when their unit directions agree within 1e-6 per coordinate, or when either
// has zero length. Any gap between them, whatever its size, is then closed by moving c's end and
// f's start to the midpoint. Two arcs continue when centres and radii agree within 1e-9. Mixed
// kinds never continue.
bool curvesContinue(KyQx& c, KyQx& f)
{
    if (isSegment(c) && isSegment(f)) {
        KyZx& cs = static_cast<KyZx&>(c);
        KyZx& fs = static_cast<KyZx&>(f);
        const bool zero = cs.isZeroLength() || fs.isZeroLength();
        if (!zero) {
            const KcGeVector3d u1 = unit(cs.direction());
            const KcGeVector3d u2 = unit(fs.direction());
            if (differ(KcGePoint3d(u1.x, u1.y, u1.z), KcGePoint3d(u2.x, u2.y, u2.z), 1e-6))
                return false;
        }
        const KcGePoint3d e = endOf(cs);
        const KcGePoint3d s = startOf(fs);
        if (len(sub(e, s)) > 1e-6) {
            const KcGePoint3d m((e.x + s.x) / 2, (e.y + s.y) / 2, (e.z + s.z) / 2);
            cs.setThroughPoint(m);
            fs.setStartPoint(m);
        }
        return true;
    }
    double rc = 0.0;
    double rf = 0.0;
    const KyTyQx* ca = asCircularArc(c, rc);
    const KyTyQx* fa = asCircularArc(f, rf);
    if (ca == nullptr || fa == nullptr)
        return false;
    const KcGePoint3d& a = ca->centre();
    const KcGePoint3d& b = fa->centre();
    return std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9 && std::fabs(a.z - b.z) <= 1e-9 &&
           std::fabs(rc - rf) <= 1e-9;
}

// Makes an unbounded copy for intersection: a segment becomes a line over parameters ±1e30 and an
// arc a clone over the full 0..2π. This lets corners be found beyond the curves' ends.
CurvePtr extended(const KyQx& c)
{
    if (isSegment(c)) {
        const KyZx& s = static_cast<const KyZx&>(c);
        return CurvePtr(new KyUndX(s.basePoint(), s.direction(), -1e30, 1e30));
    }
    CurvePtr full(c.clone());
    full->setParamRange(0.0, KyKernel::kTwoPi);
    return full;
}

// For arcs, t is raised by whole turns until it is not below the start, which keeps the range
// increasing. Example: start 5.5 and t 0.2 give an end of 0.2 + 2π ≈ 6.483.
void moveEnd(KyQx& c, double t)
{
    if (!isSegment(c))
        while (t < c.startParam())
            t += KyKernel::kTwoPi;
    c.setEndParam(t);
}

// Mirror of moveEnd: an arc's new start is lowered by whole turns until it is not above the end.
void moveStart(KyQx& c, double t)
{
    if (!isSegment(c))
        while (t > c.endParam())
            t -= KyKernel::kTwoPi;
    c.setStartParam(t);
}

enum class Meet { None, Handled };

// Trims c and f to where their extended forms meet and answers Handled. It answers None when the
// boxes miss, or when the hit count is neither 1 nor 2. When a hit cannot be used without
// reversing a curve, nothing is trimmed, and the flags tell which curve the hit would have
// swallowed.
Meet trimToIntersection(KyQx& c, KyQx& f, bool& cVanished, bool& fVanished)
{
    cVanished = false;
    fVanished = false;
    const CurvePtr ec = extended(c);
    const CurvePtr ef = extended(f);
    KyFw boxC;
    KyFw boxF;
    ec->getExtents(boxC);
    ef->getExtents(boxF);
    if (!boxC.intersects(boxF, true))
        return Meet::None;
    KySxXz onC;
    KySxXz onF;
    intersectCurvePair(ec.get(), ef.get(), onC, onF, 1e-9);
    if (onC.count() == 1) {
        const double hC = onC[0];
        double hF = onF[0];
        // A hit at the end of f's full turn is the same point as parameter 0, and moveStart needs
        // the low value.
        if (!isSegment(f) && std::fabs(hF - KyKernel::kTwoPi) <= 5e-6)
            hF = 0.0;
        // The hit is usable only when it lies after c's start and before f's end. Otherwise c
        // vanishes when the hit is at or before its start, and f vanishes when the hit is at or
        // past its end.
        if (c.startParam() < hC && f.endParam() > hF) {
            moveEnd(c, hC);
            moveStart(f, hF);
        } else {
            cVanished = c.startParam() >= hC;
            fVanished = f.endParam() <= hF;
        }
        return Meet::Handled;
    }
    if (onC.count() == 2) {
        bool inside[2];
        for (int k = 0; k < 2; ++k)
            inside[k] = onC[k] >= c.startParam() - 1e-6 && onC[k] <= c.endParam() + 1e-6 &&
                        onF[k] >= f.startParam() - 1e-6 && onF[k] <= f.endParam() + 1e-6;
        // Of two hits, the one inside both curves' ranges (±1e-6) wins when only one is. Otherwise
        // the hit whose parameter on c is nearest c's end wins.
        int pick = 0;
        if (inside[0] != inside[1])
            pick = inside[0] ? 0 : 1;
        else
            pick = std::fabs(onC[0] - c.endParam()) < std::fabs(onC[1] - c.endParam()) ? 0 : 1;
        const double hC = onC[pick];
        const double hF = onF[pick];
        // The chosen hit is checked against the fixed bounds 0 and 2π, not against the curves' own
        // ranges.
        if (hC > 0.0 && hF < KyKernel::kTwoPi) {
            moveEnd(c, hC);
            moveStart(f, hF);
        } else {
            cVanished = hC <= 0.0;
            fVanished = hF >= KyKernel::kTwoPi;
        }
        return Meet::Handled;
    }
    return Meet::None;
}

// Bridges a corner that trimming cannot close with an arc of radius |signedDistance|, running from
// c's end to f's start and tangent to c there. It is only tried when at least one curve is a
// circular arc and the tangents point more than 90° apart. A result that sweeps over π, or misses
// either end by more than 1e-6, is rejected with nullptr.
CurvePtr connectingArc(const KyQx& c, const KyQx& f, double signedDistance)
{
    double r = 0.0;
    if (asCircularArc(c, r) == nullptr && asCircularArc(f, r) == nullptr)
        return nullptr;
    KcGePoint3d p0, p1;
    KcGeVector3d t0, t1;
    if (c.evalPointDeriv(c.endParam(), p0, t0) != 0 || f.evalPointDeriv(f.startParam(), p1, t1) != 0)
        return nullptr;
    if (!(dot(t0, t1) < 0.0))
        return nullptr;
    int status = 0;
    CurvePtr arc(new KyTyQx(p0, t0, p1, std::fabs(signedDistance), status));
    if (status != 0 || arc->endParam() - arc->startParam() > KyKernel::kPi || len(sub(startOf(*arc), p0)) > 1e-6 ||
        len(sub(endOf(*arc), p1)) > 1e-6)
        return nullptr;
    return arc;
}

// Builds j from copies of consecutive offsets, closing each corner by continuation, trimming or a
// connecting arc. On a closed chain the last curve is also joined to the first. Indices of offsets
// that vanished against a neighbour are erased from o afterwards, in descending order so earlier
// indices stay valid. Returns kCannotJoin when a corner can be neither trimmed nor bridged.
int join(Curves& offsets, Chain& o, bool closed, double signedDistance, Chain& j)
{
    std::set<size_t> recorded;
    // hold keeps c for the next pair, because its neighbour vanished and c must meet the curve
    // after it. inJ marks that the held c is already copied into j. skip passes over the next pair
    // when both curves of this pair vanished.
    bool hold = false, inJ = false, skip = false;
    KyQx* c = nullptr;
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        if (skip) {
            skip = false;
            continue;
        }
        if (!hold)
            c = offsets[i].get();
        KyQx* f = offsets[i + 1].get();
        if (curvesContinue(*c, *f)) {
            j.curves.emplace_back(c->clone());
            hold = inJ;
            continue;
        }
        bool cVanished = false, fVanished = false;
        if (trimToIntersection(*c, *f, cVanished, fVanished) == Meet::None) {
            CurvePtr arc = connectingArc(*c, *f, signedDistance);
            if (!arc)
                return kCannotJoin;
            j.curves.emplace_back(c->clone());
            j.curves.push_back(std::move(arc));
            hold = inJ;
            continue;
        }
        if (!cVanished) {
            if (!inJ)
                j.curves.emplace_back(c->clone());
        } else if (!inJ) {
            recorded.insert(i);
        }
        inJ = false;
        if (fVanished) {
            recorded.insert(i + 1);
            if (cVanished) {
                skip = true;
                hold = false;
            } else {
                inJ = true;
                hold = true;
            }
        } else {
            hold = false;
        }
    }
    // A last offset that vanished against its neighbour takes no part.
    if (recorded.count(offsets.size() - 1) == 0)
        j.curves.emplace_back(offsets.back()->clone());
    // The closing corner is trimmed on j's copies. Curves it reports as vanished are recorded for
    // removal from o.
    if (closed && j.curves.size() >= 2) {
        KyQx& last = *j.curves.back();
        KyQx& first = *j.curves.front();
        if (!curvesContinue(last, first)) {
            bool lastVanished = false, firstVanished = false;
            if (trimToIntersection(last, first, lastVanished, firstVanished) == Meet::None) {
                CurvePtr arc = connectingArc(last, first, signedDistance);
                if (!arc)
                    return kCannotJoin;
                j.curves.push_back(std::move(arc));
            } else {
                if (lastVanished)
                    recorded.insert(offsets.size() - 1);
                if (firstVanished)
                    recorded.insert(0);
            }
        }
        j.closed = true;
    }
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it)
        if (*it < o.curves.size())
            o.curves.erase(o.curves.begin() + long(*it));
    return 0;
}

// A position on j, given as a curve index and a parameter. Ordering by index and then by parameter
// sorts cuts along the chain.
struct Cut
{
    size_t index;
    double t;
    bool operator<(const Cut& other) const { return index != other.index ? index < other.index : t < other.t; }
};

// A segment is rebuilt from its evaluated end points, so its parameters start afresh. An arc keeps
// its own parameters with a narrowed range.
CurvePtr copyPart(const KyQx& curve, double s, double e)
{
    if (isSegment(curve)) {
        KcGePoint3d a, b;
        curve.evalPoint(s, a);
        curve.evalPoint(e, b);
        return CurvePtr(new KyZx(a, b));
    }
    CurvePtr copy(curve.clone());
    copy->setParamRange(s, e);
    return copy;
}

// Copies j from one cut to the next. When to lies before from, the piece wraps past the chain's
// end; only a closed chain allows that, and an open chain gives an empty piece. Coincident cuts on
// a closed chain also give nothing. The first curve is cut at from.t and the last at to.t, so a
// curve met twice in a wrap gives its tail first and its head last.
Curves piece(const Chain& j, const Cut& from, const Cut& to)
{
    Curves out;
    const bool precedes = to.index < from.index || (to.index == from.index && to.t < from.t);
    std::vector<size_t> indices;
    if (precedes) {
        if (!j.closed)
            return out;
        for (size_t i = from.index; i < j.curves.size(); ++i)
            indices.push_back(i);
        for (size_t i = 0; i <= to.index; ++i)
            indices.push_back(i);
    } else {
        if (to.index == from.index && std::fabs(to.t - from.t) <= 1e-11 && j.closed)
            return out;
        for (size_t i = from.index; i <= to.index; ++i)
            indices.push_back(i);
    }
    for (size_t k = 0; k < indices.size(); ++k) {
        const KyQx& curve = *j.curves[indices[k]];
        const double s = k == 0 ? from.t : curve.startParam();
        const double e = k + 1 == indices.size() ? to.t : curve.endParam();
        out.push_back(copyPart(curve, s, e));
    }
    return out;
}

bool tooClose(const KyXlLj& source, const KyQx& curve, double t, double d)
{
    KcGePoint3d p;
    if (curve.evalPoint(t, p) != 0)
        return false;
    double distance = 1e30;
    source.closestPoint(p, nullptr, &distance, nullptr, nullptr, nullptr);
    return distance < std::fabs(d) - 0.001;
}

// Samples only the piece's middle curve, at its mid-parameter. Curves longer than 2|d| + 0.001 are
// also sampled |d|/2 in from each end, scaling length to parameter linearly. Example: length 10
// over parameters 0..10 with d = 2 samples 1, 5 and 9.
bool pieceValid(const Curves& curves, const KyXlLj& source, double d)
{
    const KyQx& m = *curves[curves.size() / 2];
    const double a = m.startParam();
    const double b = m.endParam();
    if (tooClose(source, m, (a + b) / 2.0, d))
        return false;
    const double l = curveLength(m);
    if (l > 2.0 * std::fabs(d) + 0.001) {
        const double t = (b - a) * (std::fabs(d) / 2.0) / l;
        if (tooClose(source, m, a + t, d) || tooClose(source, m, b - t, d))
            return false;
    }
    return true;
}

// Chains pieces greedily. Starting from each unused piece, it appends unused pieces whose start
// lies within 1e-6 of the chain's end, searching onward from the piece last appended and wrapping
// round. It stops when the chain closes on itself or nothing fits. Curves are moved out of pieces.
std::vector<Chain> rechain(std::vector<Curves>& pieces)
{
    std::vector<Chain> chains;
    std::vector<bool> used(pieces.size(), false);
    for (size_t first = 0; first < pieces.size(); ++first) {
        if (used[first])
            continue;
        Chain chain;
        used[first] = true;
        for (CurvePtr& c : pieces[first])
            chain.curves.push_back(std::move(c));
        size_t last = first;
        while (!chain.curves.empty()) {
            const KcGePoint3d end = endOf(*chain.curves.back());
            if (len(sub(end, startOf(*chain.curves.front()))) <= 1e-6) {
                chain.closed = true;
                break;
            }
            size_t next = pieces.size();
            for (size_t k = 1; k <= pieces.size() && next == pieces.size(); ++k) {
                const size_t candidate = (last + k) % pieces.size();
                if (!used[candidate] && !pieces[candidate].empty() &&
                    len(sub(startOf(*pieces[candidate].front()), end)) <= 1e-6)
                    next = candidate;
            }
            if (next == pieces.size())
                break;
            used[next] = true;
            for (CurvePtr& c : pieces[next])
                chain.curves.push_back(std::move(c));
            last = next;
        }
        if (!chain.curves.empty())
            chains.push_back(std::move(chain));
    }
    return chains;
}

// Runs the whole offset for one chain, passed by value so its curves can be simplified and pruned
// while staying index-aligned with their offsets. The steps are: simplify, pick the side, prepare,
// offset each curve, drop degenerate or squeezed offsets, join, bridge gaps, cut at
// self-intersections, and keep only pieces that stay at distance d from the source.
int offsetChain(Chain o, double d, const KcGePoint3d& q, bool flip, std::vector<Chain>& results)
{
    int status = simplify(o, 0.01, o.curves.size() <= 200 ? -1.0 : 1e-4);
    if (status != 0)
        return status;

    const KyQx* nearest = nullptr;
    // A side point 1e5 or more from every curve selects no curve, and the offset fails.
    double best = 1e5;
    KcGePoint3d p;
    double t = 0.0;
    for (const CurvePtr& curve : o.curves) {
        KcGePoint3d closest;
        double ct = 0.0;
        double distance = 1e30;
        if (curve->closestPointTo(q, closest, ct, distance, false) == 0 && distance < best) {
            best = distance;
            nearest = curve.get();
            p = closest;
            t = ct;
        }
    }
    if (nearest == nullptr)
        return kNothingToOffset;
    KcGeVector3d deriv;
    if (nearest->evalPointDeriv(t, p, deriv) != 0)
        return kNothingToOffset;
    // g is +1 when the side point lies left of the tangent at its closest point, or on the tangent
    // line, and −1 when it lies right.
    double g = leftTurn(deriv, sub(q, p)) < 0.0 ? -1.0 : 1.0;
    if (flip)
        g = -g;
    const double signedDistance = g * d;

    prepare(o, g, d);

    Curves raw;
    for (size_t i = 0; i < o.curves.size();) {
        KyQx* offset = nullptr;
        if (o.curves[i]->offsetCurve(signedDistance, offset, nullptr) != 0 || offset == nullptr)
            return kNothingToOffset;
        CurvePtr owned(offset);
        double r = 0.0;
        const KyTyQx* arc = asCircularArc(*owned, r);
        if (!isSegment(*owned) && arc == nullptr)
            return kNothingToOffset;
        // An offset arc whose major axis points against its source arc's is dropped together with
        // the source curve, which keeps o and raw index-aligned.
        if (arc != nullptr &&
            dot(arc->majorAxis(), static_cast<const KyTyQx&>(*o.curves[i]).majorAxis()) <= 0.0) {
            o.curves.erase(o.curves.begin() + long(i));
            continue;
        }
        raw.push_back(std::move(owned));
        ++i;
    }

    // Offsets shorter than 1e-6 are marked first, and so are arcs squeezed between a neighbour and
    // that neighbour's offset. They are erased from the back so indices in raw and o keep
    // matching. Neighbours wrap round only on a closed chain.
    std::vector<bool> drop(raw.size(), false);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (curveLength(*raw[i]) <= 1e-6) {
            drop[i] = true;
            continue;
        }
        double r = 0.0;
        const KyTyQx* arc = asCircularArc(*raw[i], r);
        if (arc == nullptr)
            continue;
        const size_t n = raw.size();
        const bool hasPrev = i > 0 || o.closed;
        const bool hasNext = i + 1 < n || o.closed;
        const size_t prev = (i + n - 1) % n;
        const size_t next = (i + 1) % n;
        if ((hasPrev && prev != i && squeezed(*arc, r, o.curves[prev].get(), raw[prev].get(), d)) ||
            (hasNext && next != i && squeezed(*arc, r, o.curves[next].get(), raw[next].get(), d)))
            drop[i] = true;
    }
    for (size_t i = raw.size(); i-- > 0;) {
        if (drop[i]) {
            raw.erase(raw.begin() + long(i));
            o.curves.erase(o.curves.begin() + long(i));
        }
    }
    if (raw.empty())
        return kNothingToOffset;
    // A single offset needs no joining or cutting. It is closed when its own ends meet.
    if (raw.size() == 1) {
        Chain single;
        single.curves.push_back(std::move(raw.front()));
        single.closed = len(sub(startOf(*single.curves.front()), endOf(*single.curves.front()))) <= 1e-6;
        results.push_back(std::move(single));
        return 0;
    }

    Chain j;
    status = join(raw, o, o.closed, signedDistance, j);
    if (status != 0)
        return status;

    // Walking from the back lets a bridging segment be inserted before k without moving the pairs
    // still to be checked.
    for (size_t k = j.curves.size(); k-- > 1;) {
        const KcGePoint3d e = endOf(*j.curves[k - 1]);
        const KcGePoint3d s = startOf(*j.curves[k]);
        if (differ(e, s, 1e-6))
            j.curves.insert(j.curves.begin() + long(k), CurvePtr(new KyZx(e, s)));
    }
    if (j.closed && !j.curves.empty()) {
        const KcGePoint3d e = endOf(*j.curves.back());
        const KcGePoint3d s = startOf(*j.curves.front());
        if (differ(e, s, 1e-6))
            j.curves.emplace_back(new KyZx(e, s));
    }
    if (j.curves.empty())
        return kEmptyJoin;
    // An open source can still yield a closed j once its ends meet within 1e-6, and this changes
    // how the cuts below form pieces.
    if (len(sub(startOf(*j.curves.front()), endOf(*j.curves.back()))) <= 1e-6)
        j.closed = true;

    std::vector<Cut> cuts;
    const size_t n = j.curves.size();
    for (size_t i = 0; i < n; ++i) {
        KyFw boxI;
        j.curves[i]->getExtents(boxI);
        // Neighbours (k = i + 1) share an end and are not tested, nor are the first and last
        // curves of a closed chain. Each hit accepted by normalizeParam on both curves gives one
        // cut on each.
        for (size_t k = i + 2; k < n; ++k) {
            if (j.closed && i == 0 && k == n - 1)
                continue;
            KyFw boxK;
            j.curves[k]->getExtents(boxK);
            if (!boxI.intersects(boxK, true))
                continue;
            KySxXz onI;
            KySxXz onK;
            intersectCurvePair(j.curves[i].get(), j.curves[k].get(), onI, onK, 1e-9);
            for (int32_t h = 0; h < onI.count() && h < onK.count(); ++h) {
                double ti = onI[h];
                double tk = onK[h];
                if (j.curves[i]->normalizeParam(ti) && j.curves[k]->normalizeParam(tk)) {
                    cuts.push_back(Cut{i, ti});
                    cuts.push_back(Cut{k, tk});
                }
            }
        }
    }
    if (cuts.empty()) {
        results.push_back(std::move(j));
        return 0;
    }
    std::sort(cuts.begin(), cuts.end());

    std::vector<Curves> pieces;
    const Cut jStart{0, j.curves.front()->startParam()};
    // A closed chain gets one piece wrapping from the last cut to the first. An open chain gets a
    // leading piece from its start, unless the first cut is there, and a trailing piece to its
    // end.
    if (j.closed)
        pieces.push_back(piece(j, cuts.back(), cuts.front()));
    else if (!(cuts.front().index == 0 && std::fabs(cuts.front().t - jStart.t) <= 1e-10))
        pieces.push_back(piece(j, jStart, cuts.front()));
    for (size_t k = 0; k + 1 < cuts.size(); ++k)
        pieces.push_back(piece(j, cuts[k], cuts[k + 1]));
    if (!j.closed)
        pieces.push_back(piece(j, cuts.back(), Cut{n - 1, j.curves.back()->endParam()}));

    // The distance check measures against o as pruned above, not against the polyline as given.
    KyXlLj source;
    for (const CurvePtr& curve : o.curves)
        source.appendCurve(curve->clone(), true);
    source.update();
    std::vector<Curves> kept;
    for (Curves& p : pieces)
        if (!p.empty() && pieceValid(p, source, d))
            kept.push_back(std::move(p));
    for (Chain& chain : rechain(kept))
        results.push_back(std::move(chain));
    return 0;
}

// Turns a chain into polyline vertices and bulges. Each segment or arc yields up to two
// vertex-bulge pairs from toBulgeVertex. An open chain then adds its end point with bulge 0, and a
// closed one repeats its first vertex. Returns nullptr for any other curve kind or a failed
// conversion.
KcGePolyline2d* chainToPolyline(const Chain& chain)
{
    if (chain.curves.empty())
        return nullptr;
    KcArray<KcGePoint2d> vertices(0, 8);
    KcArray<double> bulges(0, 8);
    for (const CurvePtr& curve : chain.curves) {
        double r = 0.0;
        if (!isSegment(*curve) && asCircularArc(*curve, r) == nullptr)
            return nullptr;
        KcGePoint3d points[2];
        double values[2] = {0.0, 0.0};
        int count = 0;
        if (curve->toBulgeVertex(points, values, count) != 0)
            return nullptr;
        for (int k = 0; k < count && k < 2; ++k) {
            vertices.append(KcGePoint2d(points[k].x, points[k].y));
            bulges.append(values[k]);
        }
    }
    if (!chain.closed) {
        const KcGePoint3d e = endOf(*chain.curves.back());
        vertices.append(KcGePoint2d(e.x, e.y));
        bulges.append(0.0);
    } else if (vertices.length() >= 2) {
        vertices.append(vertices[0]);
        bulges.append(0.0);
    }
    return new KcGePolyline2d(KcGeKnotVector(bulges), vertices);
}

// Deletes every polyline in out, including those there before the call, and clears it.
void emptyOut(std::vector<KcGePolyline2d*>& out)
{
    for (KcGePolyline2d* pline : out)
        delete pline;
    out.clear();
}
} // namespace

// Builds the source chain from the vertices, one curve per consecutive pair, offsets it and
// appends one polyline per result chain to out. Existing entries stay on success. On any failure
// out is emptied and false is returned.
bool MyGePolyline2d::getOffsetCurves(double distance, const KcGePoint3d& sidePoint,
                                     std::vector<KcGePolyline2d*>& out, bool flip) const
{
    Chain source;
    const int n = m_vertices.length();
    if (n < 2) {
        emptyOut(out);
        return false;
    }
    for (int i = 0; i + 1 < n; ++i) {
        const KcGePoint3d a(m_vertices[i].x, m_vertices[i].y, 0.0);
        const KcGePoint3d b(m_vertices[i + 1].x, m_vertices[i + 1].y, 0.0);
        // Vertex pairs closer than 1e-6 add no curve.
        if (len(sub(b, a)) < 1e-6)
            continue;
        const double bulge = bulgeAt(i);
        // A bulge above 1e-10 in size makes an arc in the XY plane. If the kernel rejects that
        // arc, the pair falls back to a straight segment.
        if (std::fabs(bulge) > 1e-10) {
            int status = 0;
            CurvePtr arc(new KyTyQx(a, b, bulge, KcGeVector3d(0, 0, 1), status));
            if (status == 0) {
                source.curves.push_back(std::move(arc));
                continue;
            }
        }
        source.curves.emplace_back(new KyZx(a, b));
    }
    if (source.curves.empty()) {
        emptyOut(out);
        return false;
    }
    source.closed = len(sub(startOf(*source.curves.front()), endOf(*source.curves.back()))) <= 1e-6;

    std::vector<Chain> results;
    if (offsetChain(std::move(source), distance, sidePoint, flip, results) != 0 || results.empty()) {
        emptyOut(out);
        return false;
    }
    for (const Chain& chain : results) {
        KcGePolyline2d* pline = chainToPolyline(chain);
        if (pline == nullptr) {
            emptyOut(out);
            return false;
        }
        out.push_back(pline);
    }
    return true;
}

// Forwards to m_curve with the same arguments.
bool KcGePolyline2d::GetOffsetCurves(double distance, const KcGePoint3d& sidePoint,
                                     std::vector<KcGePolyline2d*>& out, bool flip) const
{
    return m_curve->getOffsetCurves(distance, sidePoint, out, flip);
}
