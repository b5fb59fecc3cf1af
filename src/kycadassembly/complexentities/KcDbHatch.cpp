// KcDbHatch, the hatch entity of the API: its loops, pattern, style and
// gradient accessors, filing, drawing, grips, extents and explode. Every
// field lives in KcDbHatchImp: KcDbHatchImp.cpp holds the fields' rules, the
// loops' box, the transform and the record; KcDbHatchDraw.cpp the reduction
// of the loops to point loops, the pattern lines and explode's entities.
//
// Every setter goes through changingImp, which asserts write access and
// drops the cached extents; a new setter must do the same. The record is
// the entity's, then the Imp's, then the cached render data of an outside
// drawing (from entity file version KcDbHatchImp::kRenderDataFileVersion);
// a hatch whose counts do not fit the record refuses to be written. The
// loops lie in the hatch's plane: drawing and extents map them to the world
// through the normal and the elevation, and drawing prefers that cached
// render data when there is any.
#include "KcDbHatch.h"

#include <cmath>
#include <memory>
#include <string>

#include "KcDbDwgFiler.h"
#include "KcDbExtents.h"
#include "KcDbHatchImp.h"
#include "KcGeMatrix3d.h"
#include "KcGeTol.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newHatch()
{
    return new KcDbHatch();
}

// Puts a geometry over the world draw's current one for a scope, mapped by
// a plane-to-world matrix (a rotation and a shift), and puts the previous one
// back at the end.
class HatchPlaneGeometry
{
public:
    // Installs nothing when the draw is not a KcGiWorldDrawImp or has no current geometry, and the
    // destructor then has nothing to undo.
    HatchPlaneGeometry(KcGiWorldDraw* worldDraw, const KcGeMatrix3d& matrix)
    {
        m_worldDraw = KcGiWorldDrawImp::cast(worldDraw);
        if (!m_worldDraw || !m_worldDraw->GetGeometry())
            return;
        m_saved = m_worldDraw->GetGeometry();
        m_mapped = new KcGiWorldGeometryImpWithEcs(*m_saved, matrix, true, 1.0);
        m_worldDraw->SetGeometry(m_mapped);
    }
    ~HatchPlaneGeometry()
    {
        if (!m_mapped)
            return;
        // The previous geometry goes back before the wrapper is deleted, so the world draw never
        // holds a freed pointer.
        m_worldDraw->SetGeometry(m_saved);
        delete m_mapped;
    }
    // Copies are barred because two copies would both restore the geometry and delete the same
    // wrapper.
    HatchPlaneGeometry(const HatchPlaneGeometry&) = delete;
    HatchPlaneGeometry& operator=(const HatchPlaneGeometry&) = delete;

private:
    KcGiWorldDrawImp* m_worldDraw = nullptr;
    KcGiWorldGeometryImp* m_saved = nullptr;
    KcGiWorldGeometryImpWithEcs* m_mapped = nullptr;
};

const char* hatchText(const KyStringVariable& text)
{
    // A null text reads as an empty string, so the text accessors never return null.
    return text.text() ? text.text() : "";
}

// Copies `text` first, since it may be the very name it replaces.
void setHatchText(KyStringVariable& into, const char* text)
{
    // A null `text` is stored as an empty string.
    const std::string copy = text ? text : "";
    into.assign(copy.c_str());
}
} // namespace

// Registers KcDbHatch under KcDbEntity with newHatch as its factory. The constructor below gives
// every hatch its own KcDbHatchImp.
KCRX_DEFINE_MEMBERS(KcDbHatch, "KcDbEntity", &newHatch, true)

KcDbHatch::KcDbHatch() : KcDbEntity(new KcDbHatchImp(this)) {}

KcDbHatch::~KcDbHatch() = default;

KcDbHatchImp* KcDbHatch::getKcDbHatchImp() const
{
    // The static_cast holds because the constructor always installs a KcDbHatchImp.
    return static_cast<KcDbHatchImp*>(getImpObject());
}

KcDbHatchImp* KcDbHatch::changingImp()
{
    assertWriteEnabled();
    KcDbHatchImp* imp = getKcDbHatchImp();
    imp->ExtentsCache_clear();
    return imp;
}

// ---------------------------------------------------------------- loops

Kcad::ErrorStatus KcDbHatch::appendLoop(int32_t loopType, const KcArray<KcGeCurve2d*>& edges,
                                        const KcArray<int32_t>& edgeTypes)
{
    // changingImp runs before validation, so even a rejected loop needs write access and clears
    // the cached extents.
    KcDbHatchImp* imp = changingImp();
    // Any failure from checkEdgeLoop is reported as eInvalidInput.
    if (KcDbHatchImp::checkEdgeLoop(edges, edgeTypes) != Kcad::eOk)
        return Kcad::eInvalidInput;
    imp->appendLoopRecord(KcDbHatchImp::newEdgeLoop(loopType, edges, edgeTypes));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::appendLoop(int32_t loopType, const KcArray<KcGePoint2d>& vertices,
                                        const KcArray<double>& bulges)
{
    KcDbHatchImp* imp = changingImp();
    // Only an empty vertex list is refused here; the bulges are passed on as given.
    if (vertices.isEmpty())
        return Kcad::eInvalidInput;
    imp->appendLoopRecord(KcDbHatchImp::newPolylineLoop(loopType, vertices, bulges));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::setLoopAt(int index, int32_t loopType, const KcArray<KcGeCurve2d*>& edges,
                                       const KcArray<int32_t>& edgeTypes)
{
    KcDbHatchImp* imp = changingImp();
    // The edges are checked before the index, so bad edges at a missing index give eInvalidInput,
    // not kLoopNotThere.
    if (KcDbHatchImp::checkEdgeLoop(edges, edgeTypes) != Kcad::eOk)
        return Kcad::eInvalidInput;
    if (!imp->loopAt(index))
        return KcDbHatchImp::kLoopNotThere;
    imp->replaceLoop(index, KcDbHatchImp::newEdgeLoop(loopType, edges, edgeTypes));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::setLoopAt(int index, int32_t loopType, const KcArray<KcGePoint2d>& vertices,
                                       const KcArray<double>& bulges)
{
    KcDbHatchImp* imp = changingImp();
    if (vertices.isEmpty())
        return Kcad::eInvalidInput;
    if (!imp->loopAt(index))
        return KcDbHatchImp::kLoopNotThere;
    imp->replaceLoop(index, KcDbHatchImp::newPolylineLoop(loopType, vertices, bulges));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::getLoopAt(int index, int32_t& loopType, KcArray<KcGeCurve2d*>& edges,
                                       KcArray<int32_t>& edgeTypes) const
{
    assertReadEnabled();
    const KcDbHatchImp::stuHatchLoop* loop = getKcDbHatchImp()->loopAt(index);
    // A loop stored in the other form also gives kLoopNotThere. For example, asking for the edges
    // of a loop appended with vertices fails even though the index exists.
    if (!loop || loop->form != KcDbHatchImp::kEdgeForm)
        return KcDbHatchImp::kLoopNotThere;
    loopType = loop->loopType;
    edges = loop->edges;
    edgeTypes = loop->edgeTypes;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::getLoopAt(int index, int32_t& loopType, KcArray<KcGePoint2d>& vertices,
                                       KcArray<double>& bulges) const
{
    assertReadEnabled();
    const KcDbHatchImp::stuHatchLoop* loop = getKcDbHatchImp()->loopAt(index);
    if (!loop || loop->form != KcDbHatchImp::kPolylineForm)
        return KcDbHatchImp::kLoopNotThere;
    loopType = loop->loopType;
    vertices = loop->vertices;
    bulges = loop->bulges;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::removeLoopAt(int index)
{
    KcDbHatchImp* imp = changingImp();
    if (!imp->loopAt(index))
        return KcDbHatchImp::kLoopNotThere;
    imp->removeLoop(index);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::removeAllLoop()
{
    changingImp()->removeAllLoops();
    return Kcad::eOk;
}

int KcDbHatch::numLoops() const
{
    assertReadEnabled();
    return int(getKcDbHatchImp()->loops().size());
}

int32_t KcDbHatch::loopTypeAt(int index) const
{
    assertReadEnabled();
    const KcDbHatchImp::stuHatchLoop* loop = getKcDbHatchImp()->loopAt(index);
    // An index with no loop gives 0.
    return loop ? loop->loopType : 0;
}

// ---------------------------------------------------------------- pattern

Kcad::ErrorStatus KcDbHatch::setPattern(HatchPatternType patternType, const char* patternName)
{
    KcDbHatchImp* imp = changingImp();
    imp->m_patternType = patternType;
    // The type and the name are set together, and a null name is stored as empty.
    setHatchText(imp->m_patternName, patternName);
    return Kcad::eOk;
}

KcDbHatch::HatchPatternType KcDbHatch::patternType() const
{
    assertReadEnabled();
    return HatchPatternType(getKcDbHatchImp()->m_patternType);
}

const char* KcDbHatch::patternName() const
{
    assertReadEnabled();
    return hatchText(getKcDbHatchImp()->m_patternName);
}

Kcad::ErrorStatus KcDbHatch::setPatternAngle(double angle)
{
    // The angle, scale and space are stored as float, so values round: setPatternScale(0.1) reads
    // back as about 0.10000000149.
    changingImp()->m_patternAngle = float(angle);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::setPatternScale(double scale)
{
    changingImp()->m_patternScale = float(scale);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::setPatternSpace(double space)
{
    changingImp()->m_patternSpace = float(space);
    return Kcad::eOk;
}

double KcDbHatch::patternAngle() const
{
    assertReadEnabled();
    return getKcDbHatchImp()->m_patternAngle;
}

double KcDbHatch::patternScale() const
{
    assertReadEnabled();
    return getKcDbHatchImp()->m_patternScale;
}

double KcDbHatch::patternSpace() const
{
    assertReadEnabled();
    return getKcDbHatchImp()->m_patternSpace;
}

Kcad::ErrorStatus KcDbHatch::setPatternDouble(bool isDouble)
{
    changingImp()->setFlags(KcDbHatchImp::kPatternDouble, isDouble);
    return Kcad::eOk;
}

bool KcDbHatch::patternDouble() const
{
    assertReadEnabled();
    return (getKcDbHatchImp()->flags() & KcDbHatchImp::kPatternDouble) != 0;
}

Kcad::ErrorStatus KcDbHatch::addPatternDefinition(double angle, double baseX, double baseY, double offsetX,
                                                  double offsetY, const KcArray<double>& dashes)
{
    // Each call appends one line at the next index that getPatternDefinitionAt uses. The base, the
    // offset and the dashes are narrowed to float.
    KcDbHatchImp::stuPatternLine line;
    line.angle = angle;
    line.baseX = float(baseX);
    line.baseY = float(baseY);
    line.offsetX = float(offsetX);
    line.offsetY = float(offsetY);
    for (int32_t i = 0; i < dashes.length(); ++i)
        line.dashes.append(float(dashes[i]));
    changingImp()->m_patternLines.push_back(std::move(line));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::getPatternDefinitionAt(int index, double& angle, double& baseX, double& baseY,
                                                    double& offsetX, double& offsetY, KcArray<double>& dashes) const
{
    assertReadEnabled();
    const std::vector<KcDbHatchImp::stuPatternLine>& lines = getKcDbHatchImp()->m_patternLines;
    // A negative index, or one at or past the count, gives eInvalidInput and leaves every output
    // untouched.
    if (index < 0 || size_t(index) >= lines.size())
        return Kcad::eInvalidInput;
    const KcDbHatchImp::stuPatternLine& line = lines[size_t(index)];
    angle = line.angle;
    baseX = line.baseX;
    baseY = line.baseY;
    offsetX = line.offsetX;
    offsetY = line.offsetY;
    // The dashes are appended to whatever `dashes` already holds, so only an empty array ends up
    // with exactly this line's dashes.
    for (int32_t i = 0; i < line.dashes.length(); ++i)
        dashes.append(line.dashes[i]);
    return Kcad::eOk;
}

int KcDbHatch::numPatternDefinitions() const
{
    assertReadEnabled();
    return int(getKcDbHatchImp()->m_patternLines.size());
}

Kcad::ErrorStatus KcDbHatch::clearPatternDefinition()
{
    // Drops all pattern lines; the pattern type and name are kept.
    changingImp()->m_patternLines.clear();
    return Kcad::eOk;
}

void KcDbHatch::ScalePattern(double factor)
{
    // The Imp does the scaling. Like every setter, this needs write access and drops the cached
    // extents.
    changingImp()->scalePattern(factor);
}

bool KcDbHatch::isSolid() const
{
    assertReadEnabled();
    return getKcDbHatchImp()->isSolid();
}

// ---------------------------------------------------------------- style, object type, gradient

Kcad::ErrorStatus KcDbHatch::setHatchStyle(HatchStyle style)
{
    changingImp()->m_hatchStyle = style;
    return Kcad::eOk;
}

KcDbHatch::HatchStyle KcDbHatch::hatchStyle() const
{
    assertReadEnabled();
    return HatchStyle(getKcDbHatchImp()->m_hatchStyle);
}

Kcad::ErrorStatus KcDbHatch::setHatchObjectType(HatchObjectType type)
{
    changingImp()->m_hatchObjectType = type;
    return Kcad::eOk;
}

KcDbHatch::HatchObjectType KcDbHatch::hatchObjectType() const
{
    assertReadEnabled();
    return HatchObjectType(getKcDbHatchImp()->m_hatchObjectType);
}

bool KcDbHatch::isHatch() const
{
    return hatchObjectType() == kHatchObject;
}

bool KcDbHatch::isGradient() const
{
    return hatchObjectType() == kGradientObject;
}

Kcad::ErrorStatus KcDbHatch::setGradient(GradientPatternType gradientType, const char* gradientName)
{
    KcDbHatchImp* imp = changingImp();
    imp->m_gradientType = gradientType;
    setHatchText(imp->m_gradientName, gradientName);
    return Kcad::eOk;
}

KcDbHatch::GradientPatternType KcDbHatch::gradientType() const
{
    assertReadEnabled();
    return GradientPatternType(getKcDbHatchImp()->m_gradientType);
}

const char* KcDbHatch::gradientName() const
{
    assertReadEnabled();
    return hatchText(getKcDbHatchImp()->m_gradientName);
}

Kcad::ErrorStatus KcDbHatch::setGradientAngle(double angle)
{
    changingImp()->m_gradientAngle = float(angle);
    return Kcad::eOk;
}

double KcDbHatch::gradientAngle() const
{
    assertReadEnabled();
    return getKcDbHatchImp()->m_gradientAngle;
}

Kcad::ErrorStatus KcDbHatch::setGradientShift(double shift)
{
    changingImp()->m_gradientShift = float(shift);
    return Kcad::eOk;
}

double KcDbHatch::gradientShift() const
{
    assertReadEnabled();
    return getKcDbHatchImp()->m_gradientShift;
}

Kcad::ErrorStatus KcDbHatch::setShadeTintValue(double value)
{
    changingImp()->m_shadeTintValue = float(value);
    return Kcad::eOk;
}

double KcDbHatch::getShadeTintValue() const
{
    assertReadEnabled();
    return getKcDbHatchImp()->m_shadeTintValue;
}

Kcad::ErrorStatus KcDbHatch::setGradientOneColorMode(bool oneColorMode)
{
    changingImp()->setFlags(KcDbHatchImp::kGradientOneColorMode, oneColorMode);
    return Kcad::eOk;
}

bool KcDbHatch::getGradientOneColorMode() const
{
    assertReadEnabled();
    return (getKcDbHatchImp()->flags() & KcDbHatchImp::kGradientOneColorMode) != 0;
}

Kcad::ErrorStatus KcDbHatch::setGradientColors(const KcArray<KcCmColor>& colors, const KcArray<double>& values)
{
    KcDbHatchImp* imp = changingImp();
    // The colours replace the old ones as a whole. The values are rebuilt one by one as float, so
    // the two arrays keep whatever lengths the caller gave.
    imp->m_gradientColors = colors;
    imp->m_gradientValues.removeAll();
    for (int32_t i = 0; i < values.length(); ++i)
        imp->m_gradientValues.append(float(values[i]));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::getGradientColors(KcArray<KcCmColor>& colors, KcArray<double>& values) const
{
    assertReadEnabled();
    const KcDbHatchImp* imp = getKcDbHatchImp();
    colors = imp->m_gradientColors;
    // Unlike getPatternDefinitionAt, this empties the values array first.
    values.removeAll();
    for (int32_t i = 0; i < imp->m_gradientValues.length(); ++i)
        values.append(imp->m_gradientValues[i]);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::setGradientColors(uint32_t, const KcCmColor*, const float*)
{
    // The pointer-array forms return kNotAvailable and leave their arguments untouched.
    return KcDbHatchImp::kNotAvailable;
}

Kcad::ErrorStatus KcDbHatch::getGradientColors(uint32_t&, KcCmColor*&, float*&) const
{
    return KcDbHatchImp::kNotAvailable;
}

Kcad::ErrorStatus KcDbHatch::evaluateGradientColorAt(double, KcCmColor&) const
{
    // No colour is evaluated: this returns kNotAvailable and leaves the colour argument unchanged.
    return KcDbHatchImp::kNotAvailable;
}

void KcDbHatch::setPixelSize(double size)
{
    changingImp()->m_pixelSize = float(size);
}

double KcDbHatch::pixelSize() const
{
    assertReadEnabled();
    return getKcDbHatchImp()->m_pixelSize;
}

void KcDbHatch::setElevation(double elevation)
{
    // Stored as float, so large elevations lose precision; for example, 16777217 reads back as
    // 16777216.
    changingImp()->m_elevation = float(elevation);
}

double KcDbHatch::elevation() const
{
    assertReadEnabled();
    return getKcDbHatchImp()->m_elevation;
}

void KcDbHatch::setMaterialFile(const char* fileName)
{
    setHatchText(changingImp()->m_materialFile, fileName);
}

const char* KcDbHatch::materialFile() const
{
    assertReadEnabled();
    return hatchText(getKcDbHatchImp()->m_materialFile);
}

KcGeMatrix3d KcDbHatch::getEcs2Wcs(bool& isIdentity) const
{
    assertReadEnabled();
    // The Imp sets isIdentity, and worldDraw uses it to decide whether a mapping has to be
    // installed.
    return getKcDbHatchImp()->ecsToWcs(isIdentity);
}

// ---------------------------------------------------------------- entity

Kcad::ErrorStatus KcDbHatch::dwgInFields(KcDbDwgFiler* filer)
{
    // The base entity fields are read first, then the Imp's, then the render data, in the same
    // order dwgOutFields writes them. A failure stops the read at that stage.
    Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    status = getKcDbHatchImp()->dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    return dwgInFieldsForExDrawingEntity(filer, KcDbHatchImp::kRenderDataFileVersion);
}

Kcad::ErrorStatus KcDbHatch::dwgOutFields(KcDbDwgFiler* filer) const
{
    assertReadEnabled();
    // Checked before any field is written, so a hatch that does not fit leaves the filer
    // untouched.
    if (!getKcDbHatchImp()->fitsRecord())
        return Kcad::eInvalidInput;
    Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    status = getKcDbHatchImp()->dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    return dwgOutFieldsForExDrawingEntity(filer, KcDbHatchImp::kRenderDataFileVersion);
}

bool KcDbHatch::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    const KcGiSubEntityTraitsImp* traits = dynamic_cast<KcGiSubEntityTraitsImp*>(&worldDraw->subEntityTraits());
    // With fill mode 0 nothing is drawn, yet the call reports success. When the traits are not a
    // KcGiSubEntityTraitsImp, the hatch is drawn.
    if (traits && traits->fillMode() == 0)
        return true;
    bool identity = true;
    const KcGeMatrix3d toWorld = getEcs2Wcs(identity);
    {
        std::unique_ptr<HatchPlaneGeometry> plane;
        // The cached render data is drawn through the ECS-to-world matrix, which is installed only
        // when it is not the identity.
        if (!identity)
            plane = std::make_unique<HatchPlaneGeometry>(worldDraw, toWorld);
        // When the render data draws, the hatch is done. Otherwise the scope ends here and removes
        // this mapping before the loops are drawn.
        if (worldDrawForODDrawingEntity(worldDraw, 0, -2.0))
            return true;
    }
    KcGeMatrix3d matrix;
    std::unique_ptr<HatchPlaneGeometry> plane;
    // The loops are drawn under the Imp's plane-to-world matrix when it gives one, and as stored
    // otherwise.
    if (getKcDbHatchImp()->planeToWorldMatrix(matrix))
        plane = std::make_unique<HatchPlaneGeometry>(worldDraw, matrix);
    KcGiWorldGeometryImp* geometry = KcGiWorldGeometryImp::cast(&worldDraw->geometry());
    // A geometry that is not a KcGiWorldGeometryImp cannot take the hatch, so the draw fails.
    if (!geometry)
        return false;
    geometry->Hatch(getKcDbHatchImp());
    return true;
}

Kcad::ErrorStatus KcDbHatch::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    if (getKcDbHatchImp()->loopExtents(minX, minY, maxX, maxY) != Kcad::eOk)
        return Kcad::eInvalidInput;
    // The single grip is the centre of the loops' box, taken as is with z set to 0; a box from
    // (0,0) to (4,2) gives the grip (2,1,0).
    gripPoints.append(KcGePoint3d((minX + maxX) / 2.0, (minY + maxY) / 2.0, 0.0));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    // Only grip 0 exists. An empty list, or any other first index, moves nothing, and moving grip
    // 0 translates the whole hatch.
    if (indices.isEmpty() || indices[0] != 0)
        return Kcad::eOk;
    return transformBy(KcGeMatrix3d::translation(offset));
}

Kcad::ErrorStatus KcDbHatch::getGeomExtents(KcDbExtents& extents, bool useCache) const
{
    assertReadEnabled();
    const KcDbHatchImp* imp = getKcDbHatchImp();
    // The const_cast lets a const query fill the cache, and the lambda computes the box that the
    // cache stores.
    return const_cast<KcDbHatchImp*>(imp)->ExtentsCache_getGeomExtents(
        extents, useCache, [imp](KcDbExtents& box) {
            double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
            const Kcad::ErrorStatus status = imp->loopExtents(minX, minY, maxX, maxY);
            if (status != Kcad::eOk)
                return status;
            box.set(KcGePoint3d(minX, minY, 0.0), KcGePoint3d(maxX, maxY, 0.0));
            // Every corner of the loops' box, not two: a plane turned about
            // a tilted normal carries the other two further out.
            KcGeMatrix3d matrix;
            if (imp->planeToWorldMatrix(matrix))
                box.transformBy(matrix);
            return Kcad::eOk;
        });
}

Kcad::ErrorStatus KcDbHatch::transformBy(const KcGeMatrix3d& transform)
{
    // changingImp drops the cached extents before the Imp applies the transform.
    changingImp()->transformBy(transform);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::explode(KcArray<void*>& pieces) const
{
    assertReadEnabled();
    const KcDbHatchImp* imp = getKcDbHatchImp();
    // A pattern hatch first tries the cached render data. Success is judged by `pieces` growing,
    // so an attempt that adds nothing falls through to the Imp's own entities.
    if (!imp->isSolid()) {
        const int32_t before = pieces.length();
        explodeForODDrawingEntity(pieces, nullptr, false, true);
        if (pieces.length() > before)
            return Kcad::eOk;
    }
    // Solid hatches always come here, and the entities are appended to whatever the caller passed.
    imp->explodeToEntities(pieces);
    return Kcad::eOk;
}
