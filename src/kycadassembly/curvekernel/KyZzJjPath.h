#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyJhDx.h"
#include "curvekernel/KyXlLj.h"

class KyJj;
class KyQx;
class KySx;
class KyZzJjCurve;

// States a path takes in the two-set tracer.
namespace KyPathState
{
constexpr int32_t kUnclassified = 0;
constexpr int32_t kKeptAlways = 1;
constexpr int32_t kInside = 2;
constexpr int32_t kOutside = 3;
constexpr int32_t kRemoved = 4;
} // namespace KyPathState

// A chain of the path tracer: curve nodes in traversal order, each ending
// where the next starts. The links to the neighbouring paths of a walk and to
// the twin running the other way are not owned and always paired: setting or
// clearing one side sets or clears the other, and a path that is destroyed
// clears every link that points at it.
class KyZzJjPath : public KyJhDx
{
public:
    KyZzJjPath(int32_t closedFlag, int32_t loopFlag, void* data);
    ~KyZzJjPath() override;
    KyZzJjPath(const KyZzJjPath&) = delete;
    KyZzJjPath& operator=(const KyZzJjPath&) = delete;

    int32_t curveCount() const { return m_curves.count(); }
    KyZzJjCurve* curveAt(int32_t index) const;
    // Appends and owns `node`, growing the box by the node's; 2 (the caller
    // keeps the node) without storage.
    int appendCurve(KyZzJjCurve* node);
    // Takes over every node of `other` in order (other is left empty).
    int takeCurves(KyZzJjPath& other);
    // Box := union of the nodes' boxes grown by tol.
    void recomputeBox(double tol);
    int startPoint(KcGePoint3d& point) const;
    int endPoint(KcGePoint3d& point) const;
    // Reverses every curve and the order of the nodes.
    int reverse();

    KyZzJjPath* previous() const { return m_previous; }
    KyZzJjPath* next() const { return m_next; }
    KyZzJjPath* twin() const { return m_twin; }
    // this -> successor; the old partners on both sides lose their link.
    void linkNext(KyZzJjPath* successor);
    void clearPrevious();
    void clearNext();
    void setTwin(KyZzJjPath* twin);
    // Clears the links to the predecessor, the successor and the twin.
    void unlinkAll();

    KyJj* startJunction() const { return m_startJunction; }
    KyJj* endJunction() const { return m_endJunction; }
    void setStartJunction(KyJj* junction) { m_startJunction = junction; }
    void setEndJunction(KyJj* junction) { m_endJunction = junction; }
    int32_t state() const { return m_state; }
    void setState(int32_t state) { m_state = state; }
    int32_t loopFlag() const { return m_loopFlag; }
    void setLoopFlag(int32_t flag) { m_loopFlag = flag; }
    int32_t closedFlag() const { return m_closedFlag; }
    void setClosedFlag(int32_t flag) { m_closedFlag = flag; }
    const KyFw& box() const { return m_box; }
    void* data() const { return m_data; }

    // Records on the curves of this path and of `other` the parameters where
    // they cross (and, when other is this path, where each curve crosses
    // itself), pairing only curves whose boxes overlap in X and Y. Joints of
    // consecutive curves of one path are not recorded. Failures are returned.
    int splitAgainst(KyZzJjPath& other, double tol);
    // Makes one cut at the largest recorded parameter of the last node that
    // has one. An uncut closed path is rotated to start at the cut instead
    // (piece null); otherwise the nodes after the cut move to `piece`, a new
    // path the caller owns. 14 when nothing is left to cut, or quietly when a
    // curve refuses the cut before anything was changed.
    int splitOff(double tol, KyZzJjPath*& piece);
    // Tests the ray against this closed loop: 14 when it passes through a
    // vertex or grazes a curve, hit 0 when it starts on the loop; otherwise,
    // for an odd number of crossings whose nearest lies below `best`, best
    // takes that distance (in ray parameter) and hit = 1.
    int rayHitDistance(const KySx& ray, double& best, int& hit) const;
    // Adds the ray's crossings with this path to `count`. Crossings at the
    // ray's start do not count: with `countStart` each adds 1 to `side`;
    // without, side is the sign of the turn from the curve to the ray there
    // (14 when the ray runs along the curve) and the rest of that curve's
    // crossings are skipped. 14 at a curve's end point.
    int countRayCrossings(const KySx& ray, bool countStart, int& count, int32_t& side) const;
    // Sends a test ray from one of the curves against every path of `list`:
    // the other paths it meets at its start get state 4, and so does this one
    // when they are an odd number; otherwise an even crossing count (the left
    // side is outside) reverses the path. The last ray failure when no curve
    // gave a usable ray.
    int classifyAgainst(const KyXlLjLb& list);

    // A test ray from a pseudo-random point of `curve` along its derivative
    // turned left by 60 to 120 degrees. -1 when no direction can be had.
    static int testRayFrom(const KyQx& curve, KcGePoint3d& origin, KcGeVector3d& direction);

private:
    KyZzJjPath* m_previous;
    KyZzJjPath* m_next;
    KyXlLjLb m_curves;
    int32_t m_state;
    KyFw m_box;
    KyZzJjPath* m_twin;
    KyJj* m_endJunction;
    KyJj* m_startJunction;
    int32_t m_loopFlag;
    int32_t m_closedFlag;
    void* m_data;
};

// Moves `n` pointers of `from` starting at `index` to the end of `to`
// without deleting any. Either all move or none (`kNoMemory` without storage).
int moveRange(KyJhDxSz& from, int32_t index, int32_t n, KyJhDxSz& to);
