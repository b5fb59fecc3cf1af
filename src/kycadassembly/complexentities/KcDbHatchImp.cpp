// KcDbHatchImp's fields and the rules over them: loop records (made,
// replaced, checked), the solid and style tests, the plane-to-world matrix,
// the loops' box, the transform of loops and pattern lines, and the record.
// The drawing side of the same class (loops to point loops, pattern lines,
// explode) lives in KcDbHatchDraw.cpp; the API class in KcDbHatch.cpp.
//
// The record is the file format: a packed byte of the four 2-bit types, the
// pattern, the gradient, the pattern lines, each loop (form, type, then
// vertices with bulges or typed edges), the end mark 3, the gradient colours
// and values, the material, and the elevation from entity file version 2.
// Reading trusts no count: every field goes through KyBoundedFieldReader and
// a loop form other than 1 or 2 is damage. Writing refuses what the counts
// cannot hold (fitsRecord). Anything that changes loops or pattern lines
// must drop the cached extents.
#include "KcDbHatchImp.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "KcDbDwgFiler.h"
#include "KcDbHatch.h"
#include "KcGeBoundBlock2d.h"
#include "KcGeCircArc2d.h"
#include "KcGeEllipArc2d.h"
#include "KcGeLineSeg2d.h"
#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGeNurbCurve2d.h"
#include "KcGeTol.h"
#include "complexentities/KyBoundedFieldReader.h"
#include "complexentities/KyHatchPatternNames.h"
#include "complexentities/KyNurbCurveRecord.h"

namespace
{
// Above this bulge magnitude, loopExtents boxes the span's arc rather than just its vertex.
constexpr double kHatchExtentsZeroBulge = 1e-10;
// An elevation at or below this in magnitude adds no lift in ecsToWcs.
constexpr double kHatchPlaneZeroElevation = 1e-10;
// A loops' box thinner than this is no box.
constexpr double kHatchThinBox = 1e-6;
// The byte after the last loop of a record.
constexpr int8_t kHatchLoopsEndMark = 3;
// The file version from which the elevation is filed.
constexpr int kHatchElevationFileVersion = 2;

// Whether `curve` is of the class edge type `type` names.
bool isCurveOfEdgeType(const KcGeCurve2d* curve, int32_t type)
{
    // dynamic_cast checks the curve's real class, so checkEdgeLoop refuses a curve whose stated
    // type does not match it.
    switch (type) {
    case KcDbHatch::kLine: return dynamic_cast<const KcGeLineSeg2d*>(curve) != nullptr;
    case KcDbHatch::kCirArc: return dynamic_cast<const KcGeCircArc2d*>(curve) != nullptr;
    case KcDbHatch::kEllArc: return dynamic_cast<const KcGeEllipArc2d*>(curve) != nullptr;
    case KcDbHatch::kSpline: return dynamic_cast<const KcGeNurbCurve2d*>(curve) != nullptr;
    default: return false;
    }
}

// Only edges of types kLine to kSpline are deleted, moved or boxed by the loop code below. Other
// entries are left alone.
bool isOwnedEdgeType(int32_t type)
{
    return type >= KcDbHatch::kLine && type <= KcDbHatch::kSpline;
}

// Grows a box one point at a time. Its first point sets both corners, so one point gives a box of
// zero size.
class HatchBox
{
public:
    void add(const KcGePoint2d& point)
    {
        if (m_empty) {
            m_min = m_max = point;
            m_empty = false;
            return;
        }
        m_min.set(std::fmin(m_min.x, point.x), std::fmin(m_min.y, point.y));
        m_max.set(std::fmax(m_max.x, point.x), std::fmax(m_max.y, point.y));
    }
    // A bound block adds only its two corner points.
    void add(const KcGeBoundBlock2d& block)
    {
        KcGePoint2d low, high;
        block.getMinMaxPoints(low, high);
        add(low);
        add(high);
    }
    bool empty() const { return m_empty; }
    const KcGePoint2d& low() const { return m_min; }
    const KcGePoint2d& high() const { return m_max; }

private:
    bool m_empty = true;
    KcGePoint2d m_min;
    KcGePoint2d m_max;
};

// Writes the type byte and then that type's fields, in the same order readHatchEdge reads them. An
// unknown type writes only its byte. The clockwise flag is written as 1 or 0.
void writeHatchEdge(KcDbDwgFiler* filer, int32_t type, const KcGeCurve2d* curve)
{
    filer->writeInt8(int8_t(type));
    switch (type) {
    case KcDbHatch::kLine: {
        const auto* line = static_cast<const KcGeLineSeg2d*>(curve);
        filer->writePoint2d(line->startPoint());
        filer->writePoint2d(line->endPoint());
        break;
    }
    case KcDbHatch::kCirArc: {
        const auto* arc = static_cast<const KcGeCircArc2d*>(curve);
        filer->writePoint2d(arc->center());
        filer->writeReal(arc->radius());
        filer->writeReal(arc->startAng());
        filer->writeReal(arc->endAng());
        filer->writeInt8(arc->isClockWise() ? 1 : 0);
        break;
    }
    case KcDbHatch::kEllArc: {
        const auto* arc = static_cast<const KcGeEllipArc2d*>(curve);
        filer->writePoint2d(arc->center());
        filer->writeVector2d(arc->majorAxis());
        filer->writeVector2d(arc->minorAxis());
        filer->writeReal(arc->majorRadius());
        filer->writeReal(arc->minorRadius());
        filer->writeReal(arc->startAng());
        filer->writeReal(arc->endAng());
        break;
    }
    case KcDbHatch::kSpline: KyNurbCurveRecord::write(filer, *static_cast<const KcGeNurbCurve2d*>(curve)); break;
    default: break;
    }
}

// One edge of the given type; null, with `in` failed, when its data cannot
// be read, and null with `in` still good for a type that brings no data.
KcGeCurve2d* readHatchEdge(KyBoundedFieldReader& in, int8_t type)
{
    // Stops at the first field the bounded reader refuses. A circular arc is rebuilt with
    // reference vector (1,0). A spline that fails to read is deleted, and its status is handed to
    // the reader.
    switch (type) {
    case KcDbHatch::kLine: {
        KcGePoint2d start, end;
        if (!in.point(start) || !in.point(end))
            return nullptr;
        return new KcGeLineSeg2d(start, end);
    }
    case KcDbHatch::kCirArc: {
        KcGePoint2d center;
        double radius = 0.0, startAngle = 0.0, endAngle = 0.0;
        int8_t clockwise = 0;
        if (!in.point(center) || !in.real(radius) || !in.real(startAngle) || !in.real(endAngle) ||
            !in.int8(clockwise))
            return nullptr;
        // The arc is clockwise only when the byte is exactly 1.
        return new KcGeCircArc2d(center, radius, startAngle, endAngle, KcGeVector2d(1.0, 0.0), clockwise == 1);
    }
    case KcDbHatch::kEllArc: {
        KcGePoint2d center;
        KcGeVector2d major, minor;
        double majorRadius = 0.0, minorRadius = 0.0, startAngle = 0.0, endAngle = 0.0;
        if (!in.point(center) || !in.vector(major) || !in.vector(minor) || !in.real(majorRadius) ||
            !in.real(minorRadius) || !in.real(startAngle) || !in.real(endAngle))
            return nullptr;
        return new KcGeEllipArc2d(center, major, minor, majorRadius, minorRadius, startAngle, endAngle);
    }
    case KcDbHatch::kSpline: {
        auto* curve = new KcGeNurbCurve2d();
        const Kcad::ErrorStatus status = KyNurbCurveRecord::read(in.filer(), *curve);
        if (status != Kcad::eOk) {
            delete curve;
            in.fail(status);
            return nullptr;
        }
        return curve;
    }
    default: return nullptr;
    }
}

// One loop after its form and type bytes; null when it adds no loop.
KcDbHatchImp::stuHatchLoop* readHatchLoop(KyBoundedFieldReader& in, int8_t form, int8_t loopType)
{
    // The count goes through the bounded reader. A polyline entry that fails to read is not
    // appended, and the loop ends once the reader fails. For edges, a failed type byte stops at
    // once. The loop is deleted when the reader failed or nothing was added. A count of 0
    // therefore gives null with the reader still good, and dwgInFields moves to the next loop.
    int32_t count = 0;
    if (!in.count(count))
        return nullptr;
    auto* loop = new KcDbHatchImp::stuHatchLoop();
    loop->form = uint8_t(form);
    loop->loopType = uint8_t(loopType);
    for (int32_t i = 0; i < count && in.ok(); ++i) {
        if (form == KcDbHatchImp::kPolylineForm) {
            KcGePoint2d vertex;
            double bulge = 0.0;
            if (in.point(vertex) && in.real(bulge)) {
                loop->vertices.append(vertex);
                loop->bulges.append(bulge);
            }
            continue;
        }
        int8_t type = 0;
        if (!in.int8(type))
            break;
        // A type outside 1 to 4 brings no curve; both arrays leave it out.
        if (KcGeCurve2d* edge = readHatchEdge(in, type)) {
            loop->edges.append(edge);
            loop->edgeTypes.append(type);
        }
    }
    if (!in.ok() || (loop->vertices.isEmpty() && loop->edges.isEmpty())) {
        delete loop;
        return nullptr;
    }
    return loop;
}
} // namespace

// Deletes only edges of owned types, up to the shorter of the two arrays.
KcDbHatchImp::stuHatchLoop::~stuHatchLoop()
{
    for (int32_t i = 0; i < edges.length() && i < edgeTypes.length(); ++i)
        if (isOwnedEdgeType(edgeTypes[i]))
            delete edges[i];
}

KcDbHatchImp::KcDbHatchImp(KcDbHatch* hatch) : KcDbEntityImpODDrawing(hatch)
{
    // A new hatch starts with the solid pattern name.
    m_patternName.assign(solidHatchPatternName().c_str());
}

KcDbHatchImp::~KcDbHatchImp()
{
    // Loops are raw pointers owned by the hatch, so each is deleted here.
    removeAllLoops();
}

// ---------------------------------------------------------------- loops

Kcad::ErrorStatus KcDbHatchImp::checkEdgeLoop(const KcArray<KcGeCurve2d*>& edges, const KcArray<int32_t>& edgeTypes)
{
    // Rejects an empty loop or one whose edge and type counts differ, then any null edge or one
    // whose class does not match its type.
    if (edges.isEmpty() || edges.length() != edgeTypes.length())
        return Kcad::eInvalidInput;
    for (int32_t i = 0; i < edges.length(); ++i)
        if (!edges[i] || !isCurveOfEdgeType(edges[i], edgeTypes[i]))
            return Kcad::eInvalidInput;
    return Kcad::eOk;
}

KcDbHatchImp::stuHatchLoop* KcDbHatchImp::newEdgeLoop(int32_t loopType, const KcArray<KcGeCurve2d*>& edges,
                                                      const KcArray<int32_t>& edgeTypes)
{
    auto* loop = new stuHatchLoop();
    loop->form = kEdgeForm;
    // The polyline bit is cleared so the type agrees with the edge form. The loop takes the curve
    // pointers, and its destructor deletes those of owned types, so the caller must not delete
    // them afterwards.
    loop->loopType = uint8_t(loopType & ~KcDbHatch::kLoopPolyline);
    loop->edges = edges;
    loop->edgeTypes = edgeTypes;
    return loop;
}

KcDbHatchImp::stuHatchLoop* KcDbHatchImp::newPolylineLoop(int32_t loopType, const KcArray<KcGePoint2d>& vertices,
                                                          const KcArray<double>& bulges)
{
    auto* loop = new stuHatchLoop();
    loop->form = kPolylineForm;
    // Sets the polyline bit. Bulges are padded with zero or cut to the vertex count; for example,
    // three vertices and one bulge give b0, 0, 0.
    loop->loopType = uint8_t(loopType | KcDbHatch::kLoopPolyline);
    loop->vertices = vertices;
    for (int32_t i = 0; i < vertices.length(); ++i)
        loop->bulges.append(i < bulges.length() ? bulges[i] : 0.0);
    return loop;
}

KcDbHatchImp::stuHatchLoop* KcDbHatchImp::loopAt(int index) const
{
    // Returns null for an index out of range.
    if (index < 0 || size_t(index) >= m_loops.size())
        return nullptr;
    return *std::next(m_loops.begin(), index);
}

void KcDbHatchImp::replaceLoop(int index, stuHatchLoop* loop)
{
    // Expects an index in range. The old loop is deleted and the new one owned in its place, and
    // clearing the cached extents is left to the caller.
    auto at = std::next(m_loops.begin(), index);
    delete *at;
    *at = loop;
}

void KcDbHatchImp::removeLoop(int index)
{
    // Expects an index in range. The loop is deleted and erased; the cached extents are not
    // cleared here.
    auto at = std::next(m_loops.begin(), index);
    delete *at;
    m_loops.erase(at);
}

void KcDbHatchImp::removeAllLoops()
{
    for (stuHatchLoop* loop : m_loops)
        delete loop;
    m_loops.clear();
}

// ---------------------------------------------------------------- descriptive tests

bool KcDbHatchImp::isSolid() const
{
    // True when the name starts with the solid pattern name, compared without case, so a longer
    // name with that prefix counts. A null or empty name is never solid. isSolidName below needs
    // the whole name to match.
    const char* name = m_patternName.text();
    if (!name || !*name)
        return false;
    const KyStringA& solid = solidHatchPatternName();
    return KyStringA(name).Left(int32_t(solid.length())).CompareNoCase(solid.c_str()) == 0;
}

bool KcDbHatchImp::isSolidName() const
{
    const char* name = m_patternName.text();
    return name && solidHatchPatternName().CompareNoCase(name) == 0;
}

bool KcDbHatchImp::passesStyle(uint8_t loopType) const
{
    // The outer style keeps external or outermost loops, the ignore style keeps external loops
    // only, and any other style keeps all loops.
    switch (m_hatchStyle) {
    case KcDbHatch::kOuter: return (loopType & (KcDbHatch::kLoopExternal | KcDbHatch::kLoopOutermost)) != 0;
    case KcDbHatch::kIgnore: return (loopType & KcDbHatch::kLoopExternal) != 0;
    default: return true;
    }
}

// ---------------------------------------------------------------- geometry

KcGeMatrix3d KcDbHatchImp::ecsToWcs(bool& isIdentity) const
{
    // Lifts by the elevation when it is not near zero. A normal other than the z axis adds
    // planeToWorld, and because matrices act on the left of points, matrix * lift lifts first and
    // then turns into the plane. isIdentity ends false when either applies; for example, normal z
    // with elevation 5 gives a pure lift.
    isIdentity = true;
    KcGeMatrix3d matrix;
    const bool raised = std::fabs(m_elevation) > kHatchPlaneZeroElevation;
    const KcGeMatrix3d lift = KcGeMatrix3d::translation(KcGeVector3d(0.0, 0.0, m_elevation));
    if (raised) {
        matrix = lift;
        isIdentity = false;
    }
    const KcGeVector3d plane = normal();
    if (plane.isEqualTo(KcGeVector3d::kZAxis, KcGeContext::gTol))
        return matrix;
    isIdentity = false;
    matrix = KcGeMatrix3d::planeToWorld(plane);
    if (raised)
        matrix = matrix * lift;
    return matrix;
}

bool KcDbHatchImp::planeToWorldMatrix(KcGeMatrix3d& matrix) const
{
    // Returns false for a z-axis normal even when the elevation is raised, leaving matrix
    // untouched.
    if (KcGeVector3d(normal()).isEqualTo(KcGeVector3d::kZAxis, KcGeContext::gTol))
        return false;
    bool isIdentity = false;
    matrix = ecsToWcs(isIdentity);
    return true;
}

// Uses the same style and fill filter as collecting loops for the hatch's fill state, and boxes in
// plane coordinates with no transform. Returns eNotApplicable when the box is empty or thin,
// leaving the outputs untouched.
Kcad::ErrorStatus KcDbHatchImp::loopExtents(double& minX, double& minY, double& maxX, double& maxY) const
{
    const bool filled = isFilledForExtents();
    HatchBox box;
    for (const stuHatchLoop* loop : m_loops) {
        if (!passesStyle(loop->loopType))
            continue;
        if (filled && (loop->loopType & (KcDbHatch::kLoopUnfilled | KcDbHatch::kLoopExcluded)) != 0)
            continue;
        const int32_t n = loop->vertices.length();
        for (int32_t i = 0; loop->form == kPolylineForm && i < n; ++i) {
            const KcGePoint2d& vertex = loop->vertices[i];
            const double bulge = i < loop->bulges.length() ? loop->bulges[i] : 0.0;
            const KcGePoint2d& next = loop->vertices[(i + 1) % n];
            // A bulge between coincident vertices defines no arc, so only the vertex is added.
            if (std::fabs(bulge) <= kHatchExtentsZeroBulge || vertex.isEqualTo(next, KcGeContext::gTol))
                box.add(vertex);
            else
                box.add(KcGeCircArc2d(vertex, next, bulge, false).orthoBoundBlock());
        }
        for (int32_t i = 0; loop->form == kEdgeForm && i < loop->edges.length(); ++i)
            if (isOwnedEdgeType(loop->edgeTypes[i]))
                box.add(loop->edges[i]->orthoBoundBlock());
    }
    if (box.empty() || box.high().x - box.low().x <= kHatchThinBox || box.high().y - box.low().y <= kHatchThinBox)
        return Kcad::eNotApplicable;
    minX = box.low().x;
    minY = box.low().y;
    maxX = box.high().x;
    maxY = box.high().y;
    return Kcad::eOk;
}

// Reduces the transform to a planar matrix. The normal and elevation are not changed here.
// Vertices, owned edges and pattern lines are moved, then the cached extents are dropped.
void KcDbHatchImp::transformBy(const KcGeMatrix3d& transform)
{
    KcGeVector3d unusedNormal = KcGeVector3d::kZAxis;
    double unusedElevation = 0.0;
    const KcGeMatrix2d matrix = transform.convertToLocal(unusedNormal, unusedElevation);
    for (stuHatchLoop* loop : m_loops) {
        for (int32_t i = 0; i < loop->vertices.length(); ++i)
            loop->vertices[i].transformBy(matrix);
        for (int32_t i = 0; i < loop->edges.length(); ++i)
            if (isOwnedEdgeType(loop->edgeTypes[i]))
                loop->edges[i]->transformBy(matrix);
    }
    transformPatternLines(matrix);
    ExtentsCache_clear();
}

// The base is moved as a point and the offset as a vector. The angle is carried as a unit
// direction and read back, and dashes scale by that direction's new length. For example, a uniform
// scale of 2 at angle 0 maps (1,0) to (2,0): the angle stays 0 and the dashes double. Results are
// stored as float.
void KcDbHatchImp::transformPatternLines(const KcGeMatrix2d& matrix)
{
    for (stuPatternLine& line : m_patternLines) {
        KcGePoint2d base(line.baseX, line.baseY);
        base.transformBy(matrix);
        KcGeVector2d offset(line.offsetX, line.offsetY);
        offset.transformBy(matrix);
        KcGeVector2d direction(std::cos(line.angle), std::sin(line.angle));
        direction.transformBy(matrix);
        line.baseX = float(base.x);
        line.baseY = float(base.y);
        line.offsetX = float(offset.x);
        line.offsetY = float(offset.y);
        line.angle = direction.angle();
        const double stretch = direction.length();
        for (int32_t i = 0; i < line.dashes.length(); ++i)
            line.dashes[i] = float(line.dashes[i] * stretch);
    }
}

// Scales base, offset and dashes, leaving the angle unchanged. It does not clear the cached
// extents.
void KcDbHatchImp::scalePattern(double factor)
{
    for (stuPatternLine& line : m_patternLines) {
        line.baseX = float(line.baseX * factor);
        line.baseY = float(line.baseY * factor);
        line.offsetX = float(line.offsetX * factor);
        line.offsetY = float(line.offsetY * factor);
        for (int32_t i = 0; i < line.dashes.length(); ++i)
            line.dashes[i] = float(line.dashes[i] * factor);
    }
}

// ---------------------------------------------------------------- filing

bool KcDbHatchImp::fitsRecord() const
{
    // Checks the pattern line count and every spline edge against what KyNurbCurveRecord can file.
    // Polyline loops are not checked.
    if (m_patternLines.size() > size_t(kMaxFiledPatternLines))
        return false;
    for (const stuHatchLoop* loop : m_loops)
        for (int32_t i = 0; loop->form == kEdgeForm && i < loop->edges.length(); ++i)
            if (loop->edgeTypes[i] == KcDbHatch::kSpline &&
                !KyNurbCurveRecord::fits(*static_cast<const KcGeNurbCurve2d*>(loop->edges[i])))
                return false;
    return true;
}

Kcad::ErrorStatus KcDbHatchImp::dwgOutFields(KcDbDwgFiler* filer) const
{
    // Refused before any byte is written, so the filer gets nothing for a hatch that does not fit.
    if (!fitsRecord())
        return Kcad::eInvalidInput;
    constexpr uint8_t kTwoBits = 0x3;
    // Each field keeps its low two bits: pattern type in bits 0–1, style in 2–3, object type in
    // 4–5, gradient type in 6–7. For example, 1, 2, 0, 3 packs to 1 + 8 + 0 + 192 = 201.
    filer->writeInt8(int8_t((m_patternType & kTwoBits) | (m_hatchStyle & kTwoBits) << 2 |
                            (m_hatchObjectType & kTwoBits) << 4 | (m_gradientType & kTwoBits) << 6));
    filer->writeStringVar(m_patternName);
    filer->writeReal(m_patternAngle);
    filer->writeReal(m_patternScale);
    filer->writeReal(m_patternSpace);
    // Bit 0 is the double pattern and bit 1 the one-colour gradient; dwgInFields reads back the
    // same bits.
    filer->writeInt8(int8_t(((flags() & kPatternDouble) ? 0x1 : 0) | ((flags() & kGradientOneColorMode) ? 0x2 : 0)));
    filer->writeStringVar(m_gradientName);
    filer->writeReal(m_gradientAngle);
    filer->writeReal(m_shadeTintValue);
    filer->writeReal(m_gradientShift);

    filer->writeInt16(int16_t(m_patternLines.size()));
    for (const stuPatternLine& line : m_patternLines) {
        filer->writeReal(line.angle);
        filer->writeReal(line.baseX);
        filer->writeReal(line.baseY);
        filer->writeReal(line.offsetX);
        filer->writeReal(line.offsetY);
        // Dashes past INT16_MAX are dropped so the int16 count cannot wrap.
        const int32_t dashes = std::min(line.dashes.length(), int32_t(INT16_MAX));
        filer->writeInt16(int16_t(dashes));
        for (int32_t i = 0; i < dashes; ++i)
            filer->writeReal(line.dashes[i]);
    }

    for (const stuHatchLoop* loop : m_loops) {
        filer->writeInt8(int8_t(loop->form));
        filer->writeInt8(int8_t(loop->loopType));
        if (loop->form == kPolylineForm) {
            // The bulge count is filed. Both makers of polyline loops keep one bulge per vertex,
            // so it also counts the vertices.
            filer->writeInt32(loop->bulges.length());
            for (int32_t i = 0; i < loop->bulges.length(); ++i) {
                filer->writePoint2d(loop->vertices[i]);
                filer->writeReal(loop->bulges[i]);
            }
            continue;
        }
        filer->writeInt32(loop->edges.length());
        for (int32_t i = 0; i < loop->edges.length(); ++i)
            writeHatchEdge(filer, loop->edgeTypes[i], loop->edges[i]);
    }
    filer->writeInt8(kHatchLoopsEndMark);

    filer->writeReal(m_pixelSize);
    // Colours and values are each capped at kMaxFiledGradientEntries, with the count written in
    // one byte.
    const int32_t colors = std::min(m_gradientColors.length(), int32_t(kMaxFiledGradientEntries));
    filer->writeInt8(int8_t(colors));
    for (int32_t i = 0; i < colors; ++i)
        filer->writeColor(m_gradientColors[i]);
    const int32_t values = std::min(m_gradientValues.length(), int32_t(kMaxFiledGradientEntries));
    filer->writeInt8(int8_t(values));
    for (int32_t i = 0; i < values; ++i)
        filer->writeReal(m_gradientValues[i]);
    filer->writeStringVar(m_materialFile);
    // Only filers of entity file version 2 or later get the elevation.
    if (filer->getEntityFileVersion() >= kHatchElevationFileVersion)
        return filer->writeReal(m_elevation);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatchImp::dwgInFields(KcDbDwgFiler* filer)
{
    // Everything is cleared first, so a failed read leaves only the fields read before the
    // failure, never old data mixed with new.
    removeAllLoops();
    m_patternLines.clear();
    m_gradientColors.removeAll();
    m_gradientValues.removeAll();
    ExtentsCache_clear();

    KyBoundedFieldReader in(filer);
    int8_t packed = 0;
    int8_t bits = 0;
    if (!in.int8(packed) || !in.text(m_patternName) || !in.real(m_patternAngle) || !in.real(m_patternScale) ||
        !in.real(m_patternSpace) || !in.int8(bits) || !in.text(m_gradientName) || !in.real(m_gradientAngle) ||
        !in.real(m_shadeTintValue) || !in.real(m_gradientShift))
        return in.status();
    // Unpacks the same two-bit fields that dwgOutFields packed.
    const uint8_t types = uint8_t(packed);
    m_patternType = types & 0x3;
    m_hatchStyle = (types >> 2) & 0x3;
    m_hatchObjectType = (types >> 4) & 0x3;
    m_gradientType = (types >> 6) & 0x3;
    setFlags(kPatternDouble, (bits & 0x1) != 0);
    setFlags(kGradientOneColorMode, (bits & 0x2) != 0);

    int16_t lineCount = 0;
    if (!in.count(lineCount))
        return in.status();
    for (int16_t i = 0; i < lineCount; ++i) {
        stuPatternLine line;
        int16_t dashCount = 0;
        if (!in.real(line.angle) || !in.real(line.baseX) || !in.real(line.baseY) || !in.real(line.offsetX) ||
            !in.real(line.offsetY) || !in.count(dashCount))
            return in.status();
        for (int16_t k = 0; k < dashCount; ++k) {
            float dash = 0.0f;
            if (!in.real(dash))
                return in.status();
            line.dashes.append(dash);
        }
        // A pattern line is appended only once it has been read whole.
        m_patternLines.push_back(std::move(line));
    }

    // Reads form bytes until the end mark. A truncated record fails in the bounded reader and
    // returns its status.
    for (;;) {
        int8_t form = 0;
        if (!in.int8(form))
            return in.status();
        if (form == kHatchLoopsEndMark)
            break;
        int8_t loopType = 0;
        if (!in.int8(loopType))
            return in.status();
        // The engine writes forms 1 and 2 only; another byte is damage, and
        // reading on could spin without end under a filer that does not
        // report the end of its data.
        if (form != kPolylineForm && form != kEdgeForm)
            return Kcad::eInvalidInput;
        // A null loop with the reader still good, such as one with a count of 0, just adds
        // nothing.
        if (stuHatchLoop* loop = readHatchLoop(in, form, loopType))
            m_loops.push_back(loop);
        if (!in.ok())
            return in.status();
    }

    int8_t colorCount = 0;
    if (!in.real(m_pixelSize) || !in.count(colorCount))
        return in.status();
    for (int8_t i = 0; i < colorCount; ++i) {
        KcCmColor color;
        if (!in.color(color))
            return in.status();
        m_gradientColors.append(color);
    }
    int8_t valueCount = 0;
    if (!in.count(valueCount))
        return in.status();
    for (int8_t i = 0; i < valueCount; ++i) {
        float value = 0.0f;
        if (!in.real(value))
            return in.status();
        m_gradientValues.append(value);
    }
    if (!in.text(m_materialFile))
        return in.status();
    // Reset first so a file older than version 2 leaves the elevation at 0.
    m_elevation = 0.0f;
    if (filer->getEntityFileVersion() >= kHatchElevationFileVersion && !in.real(m_elevation))
        return in.status();
    return Kcad::eOk;
}
