#pragma once

#include <cstdint>

#include "KcGeVector3d.h"

class KyQx;
class KySxXz;

// Intersection solver for two kernel curves. One class per combination of
// curve kinds: closed forms for straight curves and ellipses, a seeded
// Newton search for the rest. A pair is made for one query (makeCurvePair)
// and deleted by the caller; it never owns its curves. Results are two
// parallel lists: list 1 on the caller's first curve, list 2 on the second,
// entry i of both one intersection.
class KyQxPair
{
public:
    // `swapped` is 1 when the pair holds the caller's curves exchanged.
    KyQxPair(const KyQx* curve1, const KyQx* curve2, int32_t swapped);
    virtual ~KyQxPair();
    KyQxPair(const KyQxPair&) = delete;
    KyQxPair& operator=(const KyQxPair&) = delete;

    // Parameters near the end of curve 1 and the start of curve 2 (which
    // join there) where a circle of `radius` touches both, using at most the
    // fractions a and b of their ranges; radius may come back smaller.
    virtual int filletParams(double a, double b, double& radius, double& u1, double& u2);
    // Every crossing within tol; both lists are emptied first. -1 for more
    // than 8000 seed pairs.
    virtual int intersect(KySxXz& list1, KySxXz& list2, double tol);
    // Crossings of the curves as seen along viewDir: both are projected,
    // their projections intersected and every crossing cast back onto the
    // curves along the direction.
    virtual int intersectApparent(const KcGeVector3d& viewDir, KySxXz& list1, KySxXz& list2);
    // Newton refinement of one meeting point from (t1, t2): 14 when the
    // curves run together there, stay farther than tol apart or leave their
    // ranges.
    int refine(double t1, double t2, double& u1, double& u2, double tol) const;

    const KyQx* curve1() const { return m_curve1; }
    const KyQx* curve2() const { return m_curve2; }
    int32_t swapped() const { return m_swapped; }

protected:
    // addParamPair with this pair's swapped flag.
    int add(double u1, double u2, KySxXz& list1, KySxXz& list2) const;

    const KyQx* m_curve1;
    const KyQx* m_curve2;
    int32_t m_swapped;
};

// Two straight curves (segments, rays, unbounded lines).
class KyZxs : public KyQxPair
{
public:
    using KyQxPair::KyQxPair;
    ~KyZxs() override;
    // The closed form on the chords; tangent length limited by a and b.
    int filletParams(double a, double b, double& radius, double& u1, double& u2) override;
    // Parallel lines (overlapping or not) give nothing. `tol` is not read.
    int intersect(KySxXz& list1, KySxXz& list2, double tol) override;
};

// A straight curve (curve 1) and an ellipse (curve 2).
class KyXxTyYf : public KyQxPair
{
public:
    using KyQxPair::KyQxPair;
    ~KyXxTyYf() override;
    // -1 for a line along the ellipse's normal that misses it.
    int intersect(KySxXz& list1, KySxXz& list2, double tol) override;
};

// Two ellipses: closed forms for coplanar circles and a circle with an
// ellipse; the general solver otherwise.
class KyTyQxEllipArc : public KyQxPair
{
public:
    using KyQxPair::KyQxPair;
    ~KyTyQxEllipArc() override;
    // -1 for parallel planes that are not the same plane.
    int intersect(KySxXz& list1, KySxXz& list2, double tol) override;
};

// A curve and a composite curve. No curve class reports the composite kind,
// so this solver exists only to keep makeCurvePair's choice complete: it
// finds nothing and answers -1.
class KyQxCompositeCurve : public KyQxPair
{
public:
    using KyQxPair::KyQxPair;
    ~KyQxCompositeCurve() override;
    int intersect(KySxXz& list1, KySxXz& list2, double tol) override;
    int intersectApparent(const KcGeVector3d& viewDir, KySxXz& list1, KySxXz& list2) override;
};

// Two composite curves; like KyQxCompositeCurve it answers -1.
class KyQxCompositeCompositeCurve : public KyQxPair
{
public:
    using KyQxPair::KyQxPair;
    ~KyQxCompositeCompositeCurve() override;
    int intersect(KySxXz& list1, KySxXz& list2, double tol) override;
    int intersectApparent(const KcGeVector3d& viewDir, KySxXz& list1, KySxXz& list2) override;
};

// The solver for the two curves' kinds. With `mayReorder` the curves may be
// exchanged so that the simpler comes first (the pair then says swapped);
// without it an out-of-order pair gets the general solver. `kNoMemory` without memory.
int makeCurvePair(const KyQx* c1, const KyQx* c2, bool mayReorder, KyQxPair*& pair);
// Appends (u1, u2), exchanged when `swapped`, unless u1 is already in list 1
// or u2 in list 2 within 1e-6.
int addParamPair(double u1, double u2, int32_t swapped, KySxXz& list1, KySxXz& list2);
// The kernel's intersection entry point: the solver's crossings, then the end
// points of each curve (not of a segment) that lie within tol of the other.
int intersectCurvePair(const KyQx* c1, const KyQx* c2, KySxXz& list1, KySxXz& list2, double tol);
// KyQxPair::refine on the general solver with tol at least 1e-9.
int curvePairNewton(const KyQx* c1, const KyQx* c2, double t1, double t2, double& u1, double& u2, double tol);
// yes = 1 when three pseudo-random points of one curve lie within tol of the
// other.
int curveLiesOnCurve(const KyQx* c1, const KyQx* c2, double tol, int& yes);
// Unit vector from the start point to the end point and their distance; 14
// when that is at most 1e-6.
int chordDirection(const KyQx* curve, KcGeVector3d& dir, double& length);
