#pragma once

#include <utility>
#include <vector>

#include "GraphUnitOpt.h"
#include "KyExport.h"
#include "SpaceData.h"

class GraphUnitOpt;
class KyVBOObject;

// Builders that turn primitives into a chain of vertex-buffer objects in the
// pools of the builder's store, with the builder's view, display parameters
// (elevation, colour, layer key, dot flag, line-weight class) and z, written
// as the vertex z in 3-D mode only. Each returns the head of the chain (the
// first object built, later ones right after it) or null when nothing was
// built; the caller files a non-null chain as one OpenGL-object unit.
// No object holds more than 20480 vertices: longer vertex-pair lists split
// into even chunks, longer polylines into chunks sharing their joint vertex.
// thread: the thread that builds graphic units, one build at a time.
namespace KyVBO
{
// Segments of document points 2k, 2k + 1 (an odd last point is dropped).
// With the dot flag, segments shorter than a hundred-thousandth of a pixel
// in both directions become points. Null, with nothing left, when an
// allocation fails.
KYCAD_API KyVBOObject* CreateSegmentsVBO(const std::vector<std::pair<double, double>>& points, double z,
                                         GraphUnitOpt* builder);
// One indexed polyline per run of at least two document points; a run whose
// allocation fails is dropped.
KYCAD_API KyVBOObject* CreatePolylineVBO(SpaceData::stuUnitDoubleArray* runs, double z, GraphUnitOpt* builder);
// The segments, then the polyline runs (when not null) in the same chain.
KYCAD_API KyVBOObject* CreateSegmentsAndPolylineVBO(const std::vector<std::pair<double, double>>& points,
                                                    SpaceData::stuUnitDoubleArray* runs, double z,
                                                    GraphUnitOpt* builder);
// The dash runs of the record (logic points in pairs; with the dot flag,
// equal ends become points), then its continuous runs as polylines. Null,
// with nothing left, when a dash run's allocation fails; an empty dash run
// and a failed continuous run are skipped.
KYCAD_API KyVBOObject* CreateDashedLineVBO(SpaceData::stuDashedLinePropery* record, double z, GraphUnitOpt* builder);
// One point at the document point (x, y); null when it cannot be allocated.
KYCAD_API KyVBOObject* CreatePointVBO(double x, double y, double z, GraphUnitOpt* builder);
} // namespace KyVBO

class KcGePoint2d;
class KcGePoint3d;
class KcGeVector3d;

namespace KyVBO
{
KYCAD_API KyVBOObject* CreateLinesIndicesObject();
// A triangle object whose first edges are outlined `strokeSize` logic units
// wide when the size is above 0 or -2, else a plain one.
KYCAD_API KyVBOObject* CreateTriangleObject(int strokeSize);
// 2n index entries from malloc, count = 2n; null (count untouched) when
// n < 1.
KYCAD_API unsigned short* AllocLinePairIndices(int n, int& count);

// A polyline of document points (z, or each point's own z).
KYCAD_API KyVBOObject* CreateLinesIndicesVBO(const std::vector<KcGePoint2d>& points, double z, GraphUnitOpt* builder);
KYCAD_API KyVBOObject* CreateLines3dVBO(const std::vector<KcGePoint3d>& points, GraphUnitOpt* builder);
// One polyline per stroke of at least two points: the x array and point
// count of stroke i in xStrokes[i], its y array in yStrokes[i]; logic
// coordinates, or document ones for the stroke form. A stroke that cannot be
// had is left out.
KYCAD_API KyVBOObject* CreateShxTextVBO(const std::vector<std::pair<const double*, uint32_t>>& xStrokes,
                                        const std::vector<const double*>& yStrokes, double z, GraphUnitOpt* builder);
KYCAD_API KyVBOObject* CreateShxTextStrokeVBO(const std::vector<std::pair<const double*, uint32_t>>& xStrokes,
                                              const std::vector<const double*>& yStrokes, double z,
                                              GraphUnitOpt* builder);
// A construction line (ray = 0) or ray through the document point `base`.
KYCAD_API KyVBOObject* CreateXLineVBO(const KcGePoint3d& base, const KcGeVector3d& direction, int ray,
                                      GraphUnitOpt* builder);
// A textured quad of `width` by `height` at `origin`, turned by `rotation`
// about it, in the colour word texture key | alpha of the build | type 3.
KYCAD_API KyVBOObject* CreateImageVBO(const KcGePoint2d& origin, double width, double height, double rotation,
                                      unsigned textureKey, GraphUnitOpt* builder);
// Hatch pattern blocks of document segments (entries 2k, 2k + 1): lines,
// and points for segments with equal ends. An allocation failure ends the
// build with what was built.
KYCAD_API KyVBOObject* CreatePatternFillVBO(SpaceData::stuUnitDoubleArray* blocks, GraphUnitOpt* builder);
} // namespace KyVBO

namespace KyVBO
{
// Solid fills of document loops (kind 0 outer, the kind-1 loops right after
// it its holes, a kind-1 loop alone filled by itself, other kinds skipped),
// triangulated in a frame normalised from the box (min x, min y, max x,
// max y) while every loop of a group stays below 20000 points, and
// outlined. A group that is not triangulated shows its loops' outlines.
// A fill that cannot be allocated ends the build after its loop.
KYCAD_API KyVBOObject* CreateSolidFillVBO(SpaceData::stuSolidFillLoop* loops, double minX, double minY,
                                          double maxX, double maxY, GraphUnitOpt* builder);
// A wipeout: below 3000 points a fill in `fillColour` (opaque), and with
// `frame` a closed outline in the display colour 1.0 above the elevation.
KYCAD_API KyVBOObject* CreateWipeoutFillVBO(const GraphUnitOpt::stuLoop& loop, int fillColour, bool frame,
                                            double minX, double minY, double maxX, double maxY,
                                            GraphUnitOpt* builder);
} // namespace KyVBO

class KcGeMatrix3d;
namespace ODDRAWING
{
struct stuODDrawingEntityGLExchangeData;
struct stuODDrawingEntityGLExchangeSimplifyData2d;
} // namespace ODDRAWING

namespace KyVBO
{
// Cached render records: triangles per record (outlined `width` wide),
// lines per record in its own colour with `ownColour`, else in batches of
// at least 2000 vertices in the build's colour. Positions use x and y,
// through `matrix` when given. A record whose index count is not whole
// triangles or names a vertex beyond its points gets no triangles.
KYCAD_API KyVBOObject* CreateODDrawingEntityVBO(const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>& records,
                                                const KcGeMatrix3d* matrix, int ownColour, double width,
                                                GraphUnitOpt* builder);
// The same for simplified records (offsets from a base point). Colour mode
// 0 the build's colour, 1 a record's own colour when its bit 24 is set,
// other modes always its own. Record i lies 0.001 x i above the elevation;
// line objects above them all.
KYCAD_API KyVBOObject* CreateODDrawingEntitySimplify2dVBO(
    const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>& records, const KcGeMatrix3d* matrix,
    int colourMode, double width, GraphUnitOpt* builder);
} // namespace KyVBO

class KcGeMatrix2d;
namespace Ky
{
struct stuTrueTypeOutline;
}

namespace KyVBO
{
// One glyph's triangles, placed by `matrix`, outlined `width` wide. Nothing
// when its list is not whole groups of four or names a vertex beyond its
// points, or when it has more points than one object holds (20,480; its
// vertices are numbered in 16 bits).
KYCAD_API KyVBOObject* CreateTrueTypeCharVBO(const Ky::stuTrueTypeOutline& outline, const KcGeMatrix2d* matrix,
                                             double width, GraphUnitOpt* builder);
// Triangulates one polygon of logic points and links its triangle object
// after `head` (or makes it the head). False, with the chain unchanged, when
// it cannot be triangulated or allocated.
KYCAD_API bool AppendBandFillVBO(SpaceData* store, const double* x, const double* y, unsigned count, double z,
                                 GraphUnitOpt* builder, KyVBOObject*& head);
// A wide-polyline line band: with `edge`, its edge line (left out when a
// coordinate is the unset marker 2^30 + 2), then the band. Null, with
// nothing left, when the edge or the band fails.
KYCAD_API KyVBOObject* CreatePlLineFillVBO(const SpaceData::stuPlLineFillPropery* record, double z, bool edge,
                                           GraphUnitOpt* builder);
// A wide-polyline arc band: with `edge`, the runs of its dispersed centre
// arc as polylines, then the band. Null, with nothing left, when an edge
// piece or the band fails.
KYCAD_API KyVBOObject* CreatePlArcFillVBO(const SpaceData::stuPlArcFillPropery* record, double z, bool edge,
                                          GraphUnitOpt* builder);
// A dashed wide polyline: for each dash piece of three or more points its
// edge line and first side, then its band (left out when it cannot be
// triangulated); a piece whose edges cannot be had is left out whole. Then
// each document run of two or more points as a polyline. Null when nothing
// was built.
KYCAD_API KyVBOObject* CreatePlDashedLineFillVBO(const SpaceData::stuPlDashedLineFillPropery* record, double z,
                                                 GraphUnitOpt* builder);
} // namespace KyVBO
