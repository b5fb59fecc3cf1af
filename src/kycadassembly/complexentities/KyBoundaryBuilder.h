#pragma once

#include <cstdint>
#include <vector>

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KyBuilderHatchFromPoint.h"
#include "curvekernel/KyCcq.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyJhDxSz.h"
#include "curvekernel/KyQy.h"

class KcDbExtents;
class KcDbHatch;
class KyBoundaryBuilder;
class KyPd;
class KySx;
class KyXlLj;

// One closed region the tracer reported: its loops (loop 0 the outer
// boundary, the others its holes), its box in X and Y, whether it becomes
// hatch loops, and where it sits among the other regions (the region whose
// hole holds it, and the regions held by its holes). A region leaving the
// list unlinks itself from both sides.
class XXXCandidate : public KyJhDx
{
public:
    XXXCandidate() = default;
    ~XXXCandidate() override;
    XXXCandidate(const XXXCandidate&) = delete;
    XXXCandidate& operator=(const XXXCandidate&) = delete;

    // Inside or on its box and, by the region's own classification at
    // `tol`, on a loop or inside.
    bool ContainsPoint(const KcGePoint3d& point, double tol) const;

    KyQy loops;
    bool used = false;
    std::vector<XXXCandidate*> nested;
    KyFw box;
    XXXCandidate* enclosing = nullptr;
};

// The tracer's sink for hatch boundaries: gathers the reported regions in
// order and answers where they lie in each other and which one holds a point.
// Searches draw from the engine's pseudo-random generator.
class XXXCandidateList : public KyCcq
{
public:
    XXXCandidateList(KyBoundaryBuilder* owner, Ky::IslandOption islandOption, double tol);
    ~XXXCandidateList() override;

    int beginRegion() override;
    int beginLoop(int32_t kind) override;
    // Grows the last region's box by the curve and joins the curve to its last
    // loop; -1 (the tracer keeps the curve) without a region or loop.
    int addLoopCurve(KyQx* curve, void* data) override;
    int endLoop() override;
    int endRegion(void* context, int32_t first, int32_t second) override;

    // The region whose hole lies nearest around region `index` along a few
    // pseudo-random rays from its outer loop (up to 7 passes over its curves,
    // the first attempt whose tests all succeed deciding); -1 for none.
    int32_t FindEnclosing(int32_t index) const;
    // The first region, in reported order, holding the point gets its use
    // flag: 0; -2 when none holds it.
    int SelectAtPoint(const KcGePoint3d& point);
    // Crossings of `ray` with `loop`: 0 and `hit` when their count is odd and
    // the first crossing is nearer than `nearest` (which then moves there);
    // 14 for a ray through a curve end or along a curve, a kernel status on
    // error. With `ignoreThroughStart` a loop that passes through the ray's
    // start answers 0 without a hit.
    static int CountRayCrossings(const KyXlLj& loop, const KySx& ray, double& nearest, bool& hit,
                                 bool ignoreThroughStart);

    int32_t count() const { return m_regions.count(); }
    XXXCandidate* regionAt(int32_t index) const;
    Ky::IslandOption islandOption() const { return m_islandOption; }

private:
    XXXCandidate* lastRegion() const;

    KyBoundaryBuilder* m_owner;
    Ky::IslandOption m_islandOption;
    double m_tol;
    KyJhDxSz m_regions;
};

// One hatch-from-point run: selects the boundary candidates, hands their
// kernel curves to the path tracer, nests the traced regions and turns the
// region holding the point into the loops of a new hatch. One builder serves
// one call.
class KyBoundaryBuilder
{
public:
    // Traced flag and trace status.
    static constexpr int kTraced = 1;
    static constexpr int kTraceFailed = 2;

    KyBoundaryBuilder() = default;
    ~KyBoundaryBuilder();
    KyBoundaryBuilder(const KyBoundaryBuilder&) = delete;
    KyBoundaryBuilder& operator=(const KyBoundaryBuilder&) = delete;

    // The arguments of Ky::BuilderHatchFromPoint; the new hatch, handed to
    // the caller, or null.
    KcDbHatch* Build(const KcGePoint3d& point, Ky::IslandOption islandOption, const KcDbExtents* searchBox,
                     const KcArray<KcDbObjectId>* candidates, const char* layerName, double tolerance);
    // Traces, nests and selects the region holding (x, y): 0, -2 when none
    // holds it, or the tracer's status.
    int FindLoopsAtPoint(double x, double y);
    // Appends the loops of region `index` (its outer loop only with
    // `outerOnly`) to the result hatch; the first failing conversion's status.
    int CandidateToHatch(int32_t index, bool outerOnly);

    int traceStatus() const { return m_traceStatus; }

private:
    // Hands each selected entity's chains to the tracer.
    void addEntities(const KcArray<KcDbObjectId>& ids, double tol);

    KyPd* m_tracer = nullptr;
    XXXCandidateList* m_regions = nullptr;
    bool m_traced = false;
    int m_traceStatus = 0;
    KcDbHatch* m_result = nullptr;
};
