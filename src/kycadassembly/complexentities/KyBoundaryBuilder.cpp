// Hatch from a picked point (Ky::BuilderHatchFromPoint): KyBoundaryBuilder
// selects the lines, polylines, circles, arcs, ellipses and splines crossing
// the search box (or the view), turns each into kernel curves
// (KyBoundaryConversion.cpp), lets the curve kernel's hatch tracer (KyPd)
// cut them into closed regions, nests the regions by ray casting
// (XXXCandidateList::FindEnclosing) and turns the region holding the point
// into the loops of a new hatch, which the caller then owns.
//
// One builder serves one call and owns the tracer, the region list and the
// hatch until it hands the hatch over. Curves pass to the tracer one by one,
// each leaving its chain first, so that every curve has exactly one owner.
// The view box is read from a snapshot, as the OpenGL thread may pan or zoom
// meanwhile. Work is in the XY plane. Ray casting draws its directions from
// the engine's pseudo-random generator, which the tracer reseeds when it is
// made, so the same drawing and point give the same hatch.
#include "complexentities/KyBoundaryBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <set>

#include "ArxData.h"
#include "KcDbExtents.h"
#include "KcDbHatch.h"
#include "KcDbObjectPointer.h"
#include "KrxDbgRbList.h"
#include "KrxDbgSelSet.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyLayoutViewport.h"
#include "KyResbufList.h"
#include "KyViewData.h"
#include "complexentities/KyBoundaryConversion.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyPd.h"
#include "curvekernel/KyQxPair.h"
#include "curvekernel/KySx.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyXlLj.h"

namespace
{
// Status of a ray that passes through a curve end or runs along a curve.
constexpr int kBoundaryAmbiguousRay = 14;
// SelectAtPoint's answer when no region contains the point; Build treats it like any other
// failure.
constexpr int kBoundaryNoRegionAtPoint = -2;
// Rounds FindEnclosing makes over the outer loop's curves, one random ray per curve, before it
// gives up.
constexpr int kBoundaryEnclosingPasses = 7;
// Intersection tolerance, and how close a crossing may come to a curve's end parameter before the
// ray counts as ambiguous.
constexpr double kBoundaryRayTolerance = 1e-9;
// A cross product of curve derivative and ray direction this small means the ray nearly runs along
// the curve there.
constexpr double kBoundaryGrazingTurn = 1e-6;
// A first crossing this near the ray's start means the ray starts on that loop.
constexpr double kBoundaryRayStartSlack = 1e-6;
// Search boxes whose diagonal is this short are refused.
constexpr double kBoundaryBoxMinimum = 1e-10;
// Default tolerance per unit of box diagonal: a diagonal of 1000 gives 2e-6.
constexpr double kBoundaryDefaultTolScale = 2e-9;
// Entities whose XY extents diagonal is under this many tolerances are skipped. With tolerance
// 2e-6, that means under 6e-5.
constexpr double kBoundarySmallestEntity = 30.0;
constexpr const char* kBoundaryEntityTypes = "LINE,LWPOLYLINE,CIRCLE,ARC,ELLIPSE,SPLINE";

bool isFinitePoint(const KcGePoint3d& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

double flatDistance(const KcGePoint3d& a, const KcGePoint3d& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The visible area of the active document's view, from a consistent copy
// (the OpenGL thread may pan or zoom meanwhile); false without a view.
bool visibleViewBounds(KcGePoint3d& low, KcGePoint3d& high)
{
    KyDocArx* doc = Ky::ActiveArxDoc();
    KyViewData* live = doc ? KyLayoutViewport::ViewDataOf(doc->DisplayHandle()) : nullptr;
    if (!live)
        return false;
    KyViewData view(nullptr, 1.0, 1.0, 0);
    live->copySnapshot(view);
    view.GetViewDocBound(low, high);
    return true;
}
} // namespace

// ---------------------------------------------------------------- regions

XXXCandidate::~XXXCandidate()
{
    // Children linked here lose their link, and this region leaves its parent's list. Deleting
    // regions in any order therefore leaves no dangling pointer between them.
    for (XXXCandidate* inner : nested)
        if (inner && inner->enclosing == this)
            inner->enclosing = nullptr;
    if (enclosing) {
        std::vector<XXXCandidate*>& siblings = enclosing->nested;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

// Points the box test rejects never reach the loop classification, which must return 0 and report
// where as 1 or 2.
bool XXXCandidate::ContainsPoint(const KcGePoint3d& point, double tol) const
{
    const bool inBox =
        box.containsStrictly(point, true) ||
        classifyPointInRectangle(point, KcGePoint3d(box.xmin, box.ymin, 0.0), KcGePoint3d(box.xmax, box.ymin, 0.0),
                                 KcGePoint3d(box.xmax, box.ymax, 0.0), 0.0) >= 1;
    if (!inBox)
        return false;
    int where = 0;
    return loops.classifyPoint(point, tol, where) == 0 && (where == 1 || where == 2);
}

XXXCandidateList::XXXCandidateList(KyBoundaryBuilder* owner, Ky::IslandOption islandOption, double tol)
    : m_owner(owner), m_islandOption(islandOption), m_tol(tol)
{
}

XXXCandidateList::~XXXCandidateList() = default;

XXXCandidate* XXXCandidateList::regionAt(int32_t index) const
{
    return static_cast<XXXCandidate*>(m_regions.at(index));
}

XXXCandidate* XXXCandidateList::lastRegion() const
{
    return regionAt(m_regions.count() - 1);
}

// Tracer callbacks come in order: beginRegion, then per loop beginLoop, its curves and endLoop,
// then endRegion. Each works on the newest region and loop. Returns 2 when out of memory, and a
// region the list refuses is deleted so none leaks.
int XXXCandidateList::beginRegion()
{
    auto* region = new (std::nothrow) XXXCandidate();
    if (!region)
        return 2;
    const int status = m_regions.append(region);
    if (status != 0)
        delete region;
    return status;
}

// Returns -1 before any region exists. The first loop of a region is its outer loop; later ones
// are the holes FindEnclosing tests.
int XXXCandidateList::beginLoop(int32_t)
{
    XXXCandidate* region = lastRegion();
    if (!region)
        return -1;
    auto* loop = new (std::nothrow) KyXlLj();
    if (!loop)
        return 2;
    const int status = region->loops.append(loop);
    if (status != 0)
        delete loop;
    return status;
}

// Grows the region's box by each curve, so the box bounds every loop added. Returns -1 without a
// current loop or curve.
int XXXCandidateList::addLoopCurve(KyQx* curve, void*)
{
    XXXCandidate* region = lastRegion();
    KyXlLj* loop = region ? region->loops.loopAt(region->loops.count() - 1) : nullptr;
    if (!loop || !curve)
        return -1;
    KyFw curveBox;
    curve->getExtents(curveBox);
    region->box.addBox(curveBox);
    return loop->appendCurve(curve, true);
}

int XXXCandidateList::endLoop()
{
    XXXCandidate* region = lastRegion();
    KyXlLj* loop = region ? region->loops.loopAt(region->loops.count() - 1) : nullptr;
    if (loop)
        loop->update();
    return 0;
}

int XXXCandidateList::endRegion(void*, int32_t, int32_t)
{
    return 0;
}

int XXXCandidateList::CountRayCrossings(const KyXlLj& loop, const KySx& ray, double& nearest, bool& hit,
                                        bool ignoreThroughStart)
{
    hit = false;
    int crossings = 0;
    double first = std::numeric_limits<double>::max();
    KcGeVector3d direction;
    KcGePoint3d origin;
    ray.evalPointDeriv(0.0, origin, direction);
    for (int32_t i = 0; i < loop.count(); ++i) {
        const KyQx* curve = loop.curveAt(i);
        if (!curve)
            continue;
        KySxXz onRay;
        KySxXz onCurve;
        int status = intersectCurvePair(&ray, curve, onRay, onCurve, kBoundaryRayTolerance);
        if (status != 0)
            return status;
        for (int32_t k = 0; k < onCurve.count(); ++k) {
            const double u = onCurve[k];
            if (std::fabs(u - curve->startParam()) <= kBoundaryRayTolerance ||
                std::fabs(u - curve->endParam()) <= kBoundaryRayTolerance)
                return kBoundaryAmbiguousRay;
            KcGePoint3d point;
            KcGeVector3d deriv;
            status = curve->evalPointDeriv(u, point, deriv);
            if (status != 0)
                return status;
            if (std::fabs(deriv.x * direction.y - deriv.y * direction.x) <= kBoundaryGrazingTurn)
                return kBoundaryAmbiguousRay;
        }
        if (onRay.count() == 0)
            continue;
        // With ignoreThroughStart, a loop the ray starts on is passed over: the call returns 0
        // with hit false, whatever other curves would add.
        if (ignoreThroughStart && std::fabs(onRay[0] - ray.startParam()) <= kBoundaryRayStartSlack)
            return 0;
        crossings += onRay.count();
        first = std::min(first, onRay[0]);
    }
    if (crossings % 2 == 1 && first < nearest) {
        nearest = first;
        hit = true;
    }
    return 0;
}

// Casts a ray from a random point on the region's outer loop, along the negated, randomly turned
// derivative. It tests the ray against the holes of every other region whose box holds its start.
// The odd hole with the nearest crossing gives its region as the answer, or -1 for none. A ray
// that fails any test is dropped and the next curve is tried, up to kBoundaryEnclosingPasses
// rounds over all curves.
int32_t XXXCandidateList::FindEnclosing(int32_t index) const
{
    const XXXCandidate* region = regionAt(index);
    const KyXlLj* outer = region ? region->loops.loopAt(0) : nullptr;
    if (!outer || outer->count() == 0)
        return -1;
    int32_t answer = -1;
    for (int pass = 0; pass < kBoundaryEnclosingPasses; ++pass) {
        for (int32_t c = 0; c < outer->count(); ++c) {
            answer = -1;
            double nearest = std::numeric_limits<double>::max();
            const KyQx* curve = outer->curveAt(c);
            double t = 0.0;
            KcGePoint3d start;
            KcGeVector3d deriv;
            if (!curve || curve->evalAtRandomParam(t, start, deriv) != 0)
                continue;
            vecRandomTurn2(deriv);
            const KySx ray(start, -deriv);
            bool allTestsHeld = true;
            for (int32_t r = 0; r < m_regions.count(); ++r) {
                const XXXCandidate* other = regionAt(r);
                if (r == index || !other || !other->box.containsStrictly(start, true))
                    continue;
                for (int32_t h = 1; h < other->loops.count(); ++h) {
                    const KyXlLj* hole = other->loops.loopAt(h);
                    if (!hole)
                        continue;
                    bool hit = false;
                    if (CountRayCrossings(*hole, ray, nearest, hit, true) != 0) {
                        allTestsHeld = false;
                        break;
                    }
                    if (hit)
                        answer = r;
                }
            }
            if (allTestsHeld)
                return answer;
        }
    }
    return answer;
}

// Only the first region in list order that holds the point is marked, so at most one region is
// used.
int XXXCandidateList::SelectAtPoint(const KcGePoint3d& point)
{
    for (int32_t i = 0; i < m_regions.count(); ++i) {
        XXXCandidate* region = regionAt(i);
        if (region && region->ContainsPoint(point, m_tol)) {
            region->used = true;
            return 0;
        }
    }
    return kBoundaryNoRegionAtPoint;
}

// ---------------------------------------------------------------- builder

KyBoundaryBuilder::~KyBoundaryBuilder()
{
    delete m_result;
    delete m_regions;
    delete m_tracer;
}

// Returns null when the point or tolerance is not finite, or when there is no view. It also
// returns null for a degenerate box, an empty selection, too many entities for the whole view, a
// failed trace, no region at the point or a failed loop conversion. Each call replaces the
// previous result, regions and tracer, so one builder can run Build again.
KcDbHatch* KyBoundaryBuilder::Build(const KcGePoint3d& point, Ky::IslandOption islandOption,
                                    const KcDbExtents* searchBox, const KcArray<KcDbObjectId>* candidates,
                                    const char* layerName, double tolerance)
{
    delete m_result;
    m_result = nullptr;
    if (!isFinitePoint(point) || !std::isfinite(tolerance))
        return nullptr;
    KcGePoint3d low;
    KcGePoint3d high;
    if (searchBox) {
        low = searchBox->minPoint();
        high = searchBox->maxPoint();
    } else if (!visibleViewBounds(low, high)) {
        return nullptr;
    }
    if (!isFinitePoint(low) || !isFinitePoint(high) || low.distanceTo(high) <= kBoundaryBoxMinimum)
        return nullptr;

    delete m_regions;
    delete m_tracer;
    m_tracer = nullptr;
    // A negative tolerance asks for the default, scaled by the box diagonal.
    const double tol = tolerance < 0.0 ? kBoundaryDefaultTolScale * low.distanceTo(high) : tolerance;
    m_regions = new XXXCandidateList(this, islandOption, tol);
    // The tracer reports its regions through m_regions, so the list must exist first.
    m_tracer = new KyPd(tol, m_regions);
    m_traced = false;
    m_traceStatus = 0;

    // Group 8 limits the selection to the given layer.
    KrxDbgRbList filter(layerName ? Ky::kcutBuildList(5020, kBoundaryEntityTypes, 8, layerName, 0)
                                  : Ky::kcutBuildList(5020, kBoundaryEntityTypes, 0));
    KrxDbgSelSet selection;
    selection.crossingSelect(low, high, filter.data());
    KcArray<KcDbObjectId> selected;
    selection.asArray(selected);
    KcArray<KcDbObjectId> ids;
    // A non-empty candidate list narrows the selection to ids found in both, in selection order.
    // An empty or null list leaves the selection whole.
    if (candidates && !candidates->isEmpty()) {
        const std::set<KcDbObjectId> allowed(candidates->begin(), candidates->end());
        for (int32_t i = 0; i < selected.length(); ++i)
            if (allowed.count(selected[i]))
                ids.append(selected[i]);
    } else {
        ids = selected;
    }
    // The size limit applies only when the whole view is searched.
    if (ids.isEmpty() || (!searchBox && ids.length() > Ky::arxData().hatchBoundaryLimit))
        return nullptr;

    // Made before conversion as the target of CandidateToHatch. After a later failure it stays in
    // m_result until the next Build or the destructor deletes it.
    m_result = new KcDbHatch();
    addEntities(ids, tol);
    if (FindLoopsAtPoint(point.x, point.y) != 0)
        return nullptr;
    for (int32_t i = 0; i < m_regions->count(); ++i) {
        const XXXCandidate* region = m_regions->regionAt(i);
        // With kIslandOuterOnly, only the region's outer loop goes into the hatch.
        if (region && region->used && CandidateToHatch(i, islandOption == Ky::kIslandOuterOnly) != 0)
            return nullptr;
    }
    KcDbHatch* result = m_result;
    m_result = nullptr;
    return result;
}

void KyBoundaryBuilder::addEntities(const KcArray<KcDbObjectId>& ids, double tol)
{
    XXXCDWGToGeo converter;
    for (int32_t i = 0; i < ids.length(); ++i) {
        KyXlLjLb chains;
        {
            // The inner scope closes the entity before its curves go to the tracer.
            KcDbObjectPointer<KcDbEntity> entity(ids[i], KcDb::kForRead);
            if (entity.m_openStatus != Kcad::eOk || !entity.m_pObject)
                continue;
            KcDbExtents extents;
            if (entity.m_pObject->getGeomExtents(extents, true) != Kcad::eOk)
                continue;
            if (flatDistance(extents.minPoint(), extents.maxPoint()) < kBoundarySmallestEntity * tol)
                continue;
            if (converter.ConvertEntity(*entity.m_pObject, chains) != 0)
                continue;
        }
        // The entry of the entity's id tells the tracer's paths apart.
        void* source = reinterpret_cast<void*>(static_cast<intptr_t>(ids[i].asOldId()));
        for (int32_t c = 0; c < chains.count(); ++c) {
            auto* chain = static_cast<KyXlLj*>(chains.at(c));
            if (!chain)
                continue;
            m_tracer->beginPath(0, 0, source);
            bool allAdded = true;
            // Each curve leaves the chain before the tracer takes it, whatever
            // the tracer answers.
            while (chain->count() > 0) {
                KyQx* curve = chain->curveAt(0);
                chain->removeAt(0);
                // If the tracer refuses a curve, the rest stay in the chain and the path is not
                // flushed.
                if (m_tracer->addCurve(curve, source) != 0) {
                    allAdded = false;
                    break;
                }
            }
            if (allAdded)
                m_tracer->flushPath();
        }
    }
}

int KyBoundaryBuilder::FindLoopsAtPoint(double x, double y)
{
    // Any failure of prepare or run marks the trace failed and is returned, and nesting and
    // selection then never happen.
    int status = m_tracer->prepare(0, 0, 0);
    if (status == 0)
        status = m_tracer->run();
    if (status != 0) {
        m_traceStatus = kTraceFailed;
        return status;
    }
    // Links each region to its enclosing one both ways; regions with no encloser stay top level.
    for (int32_t i = 0; i < m_regions->count(); ++i) {
        const int32_t outer = m_regions->FindEnclosing(i);
        XXXCandidate* region = m_regions->regionAt(i);
        XXXCandidate* around = outer >= 0 ? m_regions->regionAt(outer) : nullptr;
        if (region && around) {
            around->nested.push_back(region);
            region->enclosing = around;
        }
    }
    m_traced = true;
    m_traceStatus = kTraced;
    // m_traced and kTraced mean the trace ran, even if no region holds the point.
    return m_regions->SelectAtPoint(KcGePoint3d(x, y, 0.0));
}

// Loop 0 is the outer boundary, external when nothing encloses the region. Loop 1 is outermost,
// and later loops are outermost only under kIslandAllOutermost. Example: the three loops of a
// top-level region under another island option become detected and external, then detected and
// outermost, then detected.
int KyBoundaryBuilder::CandidateToHatch(int32_t index, bool outerOnly)
{
    const XXXCandidate* region = m_regions ? m_regions->regionAt(index) : nullptr;
    if (!region || !m_result)
        return -1;
    const int32_t count = outerOnly ? std::min<int32_t>(1, region->loops.count()) : region->loops.count();
    XXXCGeoToDWG converter;
    for (int32_t i = 0; i < count; ++i) {
        const KyXlLj* loop = region->loops.loopAt(i);
        if (!loop)
            return -1;
        int32_t type = KcDbHatch::kLoopDetected;
        if (i == 0) {
            if (m_regions->FindEnclosing(index) < 0)
                type |= KcDbHatch::kLoopExternal;
        } else if (i == 1 || m_regions->islandOption() == Ky::kIslandAllOutermost) {
            type |= KcDbHatch::kLoopOutermost;
        }
        const int status = converter.Convert(*loop, type, *m_result);
        if (status != 0)
            return status;
    }
    return 0;
}

namespace Ky
{
// The builder lives only for this call. The hatch goes to the caller, and everything else is freed
// on return.
KcDbHatch* BuilderHatchFromPoint(const KcGePoint3d& point, IslandOption islandOption, const KcDbExtents* searchBox,
                                 const KcArray<KcDbObjectId>* candidates, const char* layerName, double tolerance)
{
    KyBoundaryBuilder builder;
    return builder.Build(point, islandOption, searchBox, candidates, layerName, tolerance);
}
} // namespace Ky
