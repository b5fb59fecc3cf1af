#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyJhDx.h"
#include "curvekernel/KyJhDxSz.h"
#include "curvekernel/KyXlLj.h"

class KyCcq;
class KyJj;
class KyQx;
class KyZzJjPath;

// Path tracer: cuts a set of curves at their crossings, joins the pieces at
// common end points into a graph, walks it taking the leftmost turn at every
// junction and hands the closed loops it finds to a sink (KyCcq operations
// beginRegion to endRegion).
//
// This base class combines two sets of closed paths by a mode (2 keeps what
// lies inside the other set, 3 what lies outside, paths running along each
// other in the same direction are kept once) and emits all its loops as one
// region; KyPd is the tracer of hatch boundaries.
//
// Ownership: every curve given to addCurve belongs to the tracer (also when
// the call fails) until the sink's addLoopCurve accepts it.
// Thread: constructing a tracer reseeds the engine generator with 0, so a
// run repeats exactly for the same calls; two tracers must not run on two
// threads at once when that matters.
class KyZzJj : public KyJhDx
{
public:
    // The sink is not owned and must outlive the tracer's run.
    KyZzJj(double tol, KyCcq* sink);
    ~KyZzJj() override;
    KyZzJj(const KyZzJj&) = delete;
    KyZzJj& operator=(const KyZzJj&) = delete;

    // 1: curves reach the sink in bounded form (trimmed to their own range).
    virtual int trimsOutput() const;
    // A new current path; one that is still current is deleted first. The
    // two-set tracer takes only closed loops: 14 when either flag is 0.
    virtual int beginPath(int32_t closedFlag, int32_t loopFlag, void* data);
    // Adds the curve to the current path, taken apart at its corners (a
    // segment becomes a bounded unbounded-line); degenerate pieces are
    // dropped. `kInvalidInput` without a current path or for a null curve.
    virtual int addCurve(KyQx* curve, void* data);
    // Cuts every path of the current list at its crossings with itself and
    // the others; the two-set tracer then orients each path against the set
    // and drops the ones that cancel.
    virtual int splitCurrentSet(int64_t tag);
    // Brings the collected paths into the form the run needs; see the classes.
    virtual int prepare(int64_t tag, int32_t, int32_t);
    // Lets `junction` own `path` as the path's start junction. On failure the
    // path is deleted.
    virtual int attachPath(KyZzJjPath* path, KyJj* junction);
    // The sink's beginLoop(1).
    virtual int beginLoop(KyZzJjPath* path, int32_t);
    // Two-set tracer: builds the graph, traces and emits every loop as one
    // region (endRegion(context, 0, 0)). Nothing happens without paths.
    virtual int run();
    // Walks the graph from every junction in turn, leftmost turn first,
    // pruning dead ends; each closed walk becomes one loop path in the main
    // list. At most 50000 steps per starting junction.
    virtual int traceLoops();

    // Hands the current path to the receiving list (an empty one is
    // discarded) and grows the tracer's box by it. No current path after.
    int flushPath();
    // The first junction within the tolerance of `point` in each of x, y and
    // z, else a new one; null without memory. Once crossings have been
    // searched at a coarser tolerance (scaled to the drawing's distance from
    // the origin), that one joins points instead: the two ends cut at a
    // crossing are only that close, and must meet at one junction.
    KyJj* junctionAt(const KcGePoint3d& point);
    // Empties the main list into junctions: each path ends at the junction of
    // its end point and is attached at the one of its start point. 2 when a
    // junction cannot be had.
    int buildGraph();
    // Gives every path at every junction a reversed copy starting at its end
    // junction, the two being each other's twin.
    int makeReversedTwins();

    KyXlLjLb& mainList() { return m_listA; }
    KyXlLjLb& secondList() { return m_listB; }
    KyZzJjPath* currentPath() const { return m_current; }
    const KyJhDxSz& junctions() const { return m_junctions; }
    int32_t mode() const { return m_mode; }
    // The combination the two-set tracer keeps: 2 inside, 3 outside.
    void setMode(int32_t mode) { m_mode = mode; }
    double tolerance() const { return m_tol; }
    const KyFw& box() const { return m_box; }
    void* context() const { return m_context; }
    // Handed to the sink's endRegion.
    void setContext(void* context) { m_context = context; }

protected:
    // The cutting shared by both tracers: crossings of the current list with
    // itself at a tolerance scaled to the drawing's size, then the cuts.
    int splitAndCut(int64_t tag);
    // Crossings of the main list with the second list, then the cuts of both.
    int splitSetsAgainstEachOther();
    // beginLoop, every curve to the sink (the sink takes each one it
    // accepts), endLoop.
    int emitLoop(KyZzJjPath& loop);
    // Takes `path` out of its start junction and deletes it.
    static void dropPath(KyZzJjPath* path);

    KyXlLjLb m_listA;
    KyXlLjLb m_listB;
    KyZzJjPath* m_current;
    KyXlLjLb* m_receiver;
    KyJhDxSz m_junctions;
    int32_t m_mode;
    double m_tol;
    // The tolerance junctions join points with (see junctionAt).
    double m_junctionTol;
    KyFw m_box;
    void* m_context;
    // Two-set tracer: where prepare stands (first set taken, second set
    // current, or emptied for good by an empty set in mode 2).
    int32_t m_flag;
    KyCcq* m_sink;

private:
    // Closes the loop that the walk formed from `first` to `last`: the paths
    // leave their junctions and are merged into `first`, which joins the main
    // list as a loop.
    int closeLoop(KyZzJjPath* first, KyZzJjPath* last);
};

// Records the crossings of every path of P with every path of Q whose boxes
// overlap in X and Y; when P and Q are one list each pair is taken once,
// a path with itself included.
int splitPathSets(KyXlLjLb& pathsP, KyXlLjLb& pathsQ, double tol);
// Cuts every path of the list (last to first) at its recorded parameters;
// the pieces join the end of the list.
int splitAllPaths(KyXlLjLb& paths, double tol);
// Gives every unclassified path of P its place against the set Q: 2 inside,
// 3 outside, 1 or -1 when it runs along a path of Q in the same or the
// opposite direction (that path then gets state 4). Up to 50 rays per path.
int classifyPathSet(KyXlLjLb& pathsP, const KyXlLjLb& pathsQ);
// Whether a walk arriving along q turns into c rather than s: the turn
// further to the left wins, and between paths leaving in one direction the
// one curving more to the left; a turn straight back wins only over a
// sharper bend of q.
bool prefersNextPath(const KyZzJjPath* q, const KyZzJjPath* s, const KyZzJjPath* c);
