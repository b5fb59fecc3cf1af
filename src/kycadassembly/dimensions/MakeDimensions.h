#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "KcDbMText.h"
#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KyDimData.h"
#include "KyStringA.h"

class KcDbBlockTableRecord;
class KcDbDatabase;
class KcDbDimension;
class KcDbPolyline;
struct DimLinearOutput;

// Radial and diametric layout: what the fit strategies decide to draw. Six
// line slots with fixed roles (0 and 1 the halves of an inside line broken
// by the text, 2 the main line, 3 the landing at the text, 4 a second
// inside piece or the stub beyond the far end, 5 the inside line drawn with
// DIMTOFL), the two arrowheads, and the inside and fit flags.
struct RadialLineSet
{
    struct Slot
    {
        bool on = false;
        KcGePoint3d start, end;
    };
    Slot lines[6];
    bool arrow1On = true;
    KcGePoint3d arrow1;
    bool arrow2On = true;
    KcGePoint3d arrow2;
    int inside = 1; // also the arrowheads' flip state
    int fit = 1;
    double textAngle = 0.0;

    RadialLineSet()
    {
        lines[0].on = true;
        lines[1].on = true;
    }
};

// A measured text: width and height, both including twice the text gap.
struct DimTextSize
{
    double width = 0.0;
    double height = 0.0;
};

// Radial leader direction tests: leftward when, in [0, 2pi], the angle lies
// strictly between the quarter and three-quarter turn; steep unless within
// 15 degrees of horizontal.
bool DimIsLeftward(double angle);
bool DimIsSteep(double angle);

// Results of the block entity writers.
constexpr int kDimWriteDone = 5100;
constexpr int kDimWriteNotDone = -5001;

// The working quantities of one angular layout.
struct DimAngularLayout
{
    bool twoLine = false;
    KcGePoint3d vertex, p1, p2;
    KcGePoint3d arcStart, arcEnd;             // the arc points on the start and end rays
    KcGePoint3d start1, end1, start2, end2;   // extension lines
    bool drawExt1 = true, drawExt2 = true;
    double radius = 0.0;
    double rays[4] = {0.0, 0.0, 0.0, 0.0};    // two-line: the four candidate rays
    int side = 1;                             // 1 when the arc runs from the start ray to the end ray
    double arrowChordStart = 0.0;             // directions of the arrowhead chords at arcStart and arcEnd
    double arrowChordEnd = 0.0;
    double arcInsideStart = 0.0;              // the arc between the arrowheads, or its ends beside them
    double arcInsideEnd = 0.0;
    double textHalfWidth = 0.0;               // half sizes of the text box with its gap
    double textHalfHeight = 0.0;
    double textDirection = 0.0;
    bool outside = false;
    double outsideDirection = 0.0;
    bool leader = false;
    KcGePoint3d leader0, leader1;
    double pieces[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    int count = 0;
    std::string text;
};

// Fills the anonymous block of one dimension with the entities that draw it.
// One generator serves one run (Do): the effective variables are resolved
// from the dimension's style and overrides, the dimension is classified and
// its data copied into a DimData, the layout of its kind appends the
// entities, and a dimension in no database gets the computed positions
// written back. thread: the one that regenerates the dimension.
class MakeDimensions
{
public:
    explicit MakeDimensions(int16_t mode) : m_nMode(mode) {}
    MakeDimensions(const MakeDimensions&) = delete;
    MakeDimensions& operator=(const MakeDimensions&) = delete;
    virtual ~MakeDimensions();

    // Runs the generator for `dimension` whose emptied block is `blockId` in
    // `database`; answers the block id. The generation's status is not
    // passed on.
    KcDbObjectId Do(const KcDbObjectId& blockId, KcDbDatabase* database, KcDbDimension* dimension);

    // The four stages. Generate answers eOk, or eInvalidInput when the
    // dimension's points or values are not all finite (then no layout runs).
    int Generate();
    void InitDimVars(DimVarEntry* vars);
    static void ReadDimVars(KcDbDimension* dimension, DimVarEntry* vars,
                            std::map<int16_t, DimVarEntry*>& varsByCode, KcDbDatabase* database,
                            KcDbDatabase* handleDatabase);
    // False when the class is not one the generator lays out (then `kind`
    // is left as given).
    static bool ReadDimData(KcDbDimension* dimension, DimData* data, const DimVarEntry* vars, int mode,
                            int& kind);

    // The two arrowhead block names, empty for the default arrowhead; makes
    // sure the named standard blocks exist.
    void GetArrowBlocks(KcDbDatabase* database, DimData* data, DimVarEntry* vars, KyStringA& first,
                        KyStringA& second);

    // The layouts of the three families; each answers true on success.
    bool MakeLinearDim(DimData* data, KcDbDatabase* database, int mode);
    bool MakeAngularDim(DimData* data, KcDbDatabase* database, int mode);
    bool MakeRadialDim(DimData* data, KcDbDatabase* database, int mode);

    // Crossing of A1-A2 and B1-B2 in 3D terms: 5100 with `out`; 0 when one
    // of the two is a single point lying on the other's line; -5001 when
    // both are points, the lines are parallel, the lines start at different
    // z, or, with `segmentsOnly`, the crossing is not on both segments.
    static int LineIntersection(const KcGePoint3d& a1, const KcGePoint3d& a2, const KcGePoint3d& b1,
                                const KcGePoint3d& b2, bool segmentsOnly, KcGePoint3d& out);

    // Linear layout. IsTickArrow: whether the arrowhead name at `index`
    // (DIMBLK, DIMBLK1 or DIMBLK2) is tick-like ("_OBLIQUE", "_ARCHTICK",
    // "_INTEGRAL", "_NONE", any case). WriteLinearDim appends the computed
    // geometry (local frame at point13) to the block and stores the text
    // position; 1 when everything was appended, 0 otherwise.
    static bool IsTickArrow(int index, const DimVarEntry* vars);
    int WriteLinearDim(DimData* data, int mode, const DimLinearOutput& out, DimVarEntry* vars,
                       KcDbDatabase* database);

    // Arrowheads. MakeArrowBlock answers 1 when the block of the standard
    // arrowhead `name` (any case) exists afterwards, 0 otherwise; only a
    // whole standard name is made. AddArrowhead draws one arrowhead (see
    // the implementation); false when appending failed.
    int MakeArrowBlock(KyStringA name, KcDbDatabase* database, DimData* data, DimVarEntry* vars);
    bool AddArrowhead(const KcGePoint3d* pair, KyStringA name, KcDbBlockTableRecord* record, double sinDir,
                      double cosDir, double rotation, bool flip, bool selectFirst, const KcGePoint3d& origin,
                      DimData* data, DimVarEntry* vars);

    // Entity writers: each creates the entity, appends it to `record` on
    // `layer` and closes it; 5100 (kDimWriteDone).
    int AddLine(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& start,
                const KcGePoint3d& end, KcDbBlockTableRecord* record);
    // `polyline` receives the new polyline, still open for write: the caller
    // adds vertices (DimAddPolylineVertex) and closes it.
    int AddPolyline(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& first, int flags,
                    double startWidth, double endWidth, KcDbBlockTableRecord* record, KcDbPolyline*& polyline);
    int AddSolid(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& p1,
                 const KcGePoint3d& p2, const KcGePoint3d& p3, const KcGePoint3d& p4,
                 KcDbBlockTableRecord* record);
    // The edges c0-c1, c0-c2, c1-c3, c2-c3 of a box given top left, top
    // right, bottom left, bottom right; false at the first one not written.
    bool AddFrame(int16_t color, int16_t lineWeight, const KcGePoint3d& c0, const KcGePoint3d& c1,
                  const KcGePoint3d& c2, const KcGePoint3d& c3, KcDbBlockTableRecord* record);

    // Radial and diametric layout. MakeRadialDim answers false only when the
    // block cannot be opened; a writer failing part-way stops the output
    // but the layout still answers true. The helpers work on the run's
    // DimData and effective variables.
    bool EmitRadialDim(RadialLineSet& set, double angle, const std::string& text, const DimTextSize& flat,
                       KcDbDatabase* database);
    void AddRadialCenterOrInnerLine(RadialLineSet& set, bool diametric);
    void AddCenterMark(const KcGePoint3d& center);
    double RadialTextAngle(bool horizontal, double angle) const;
    bool PointInTextBox(const DimTextSize& size, const KcGePoint3d& point) const;
    bool TextBoxOverlapsSegment(const DimTextSize& size, const KcGePoint3d& start, const KcGePoint3d& end) const;
    bool TextBoxOverlapsArrow(const DimTextSize& size, bool diametric) const;
    bool FarArrowOverlapsText(const DimTextSize& size, bool diametric) const;
    // Whether a direction in [0, 2pi) lies in the extension-arc range, or in
    // the range opposite it.
    bool RadialInExtArcRange(double angle) const;
    bool RadialInOppositeRange(double angle) const;
    // The fit strategies by DIMFIT (0 to 2, 3, 4, 5) and their steps; each
    // may replace the leader direction `angle`. All answer 1.
    int FitRadialDefault(KcDbDatabase* database, const DimTextSize& rotated, const DimTextSize& flat,
                         RadialLineSet& set, double& angle, bool diametric);
    int FitRadialFit3(KcDbDatabase* database, const DimTextSize& rotated, const DimTextSize& flat,
                      RadialLineSet& set, double& angle, bool diametric);
    int FitRadialFit4(KcDbDatabase* database, const DimTextSize& rotated, const DimTextSize& flat,
                      RadialLineSet& set, double& angle, bool diametric);
    int FitRadialFit5(KcDbDatabase* database, const DimTextSize& rotated, const DimTextSize& flat,
                      RadialLineSet& set, double& angle, bool diametric);
    int ChooseExtArcEnd(double& angle);
    int CheckRadialTextFit(const DimTextSize& flat, RadialLineSet& set, double angle, KcGePoint3d& crossing1,
                           KcGePoint3d& crossing2);
    int PlaceRadialTextInside(RadialLineSet& set, double angle, const KcGePoint3d& crossing1,
                              const KcGePoint3d& crossing2);
    int PlaceRadialTextOnLeader(const DimTextSize& rotated, RadialLineSet& set, double angle);
    int OffsetRadialText(const DimTextSize& rotated, RadialLineSet& set, double angle);
    int PlaceRadialTextOutside(const DimTextSize& rotated, RadialLineSet& set, double angle, bool diametric);
    int PlaceRadialTextHorizontal(const DimTextSize& rotated, RadialLineSet& set, double angle, bool diametric);

    // Arc and segment routines of the angular and radial layouts.
    // ProjectPointOnLine: the foot of the perpendicular from `point` to the
    // line s0-s1 and its distance; 1 when the foot is on the closed segment,
    // 0 when outside, 255 for a segment shorter than 1e-11 (distance to s0,
    // foot s0), 254 for a null point (distance 0, foot the origin).
    static int ProjectPointOnLine(const KcGePoint3d* point, const KcGePoint3d* s0, const KcGePoint3d* s1,
                                  double& distance, KcGePoint3d& foot);
    // Crossings of the segment s0-s1 with the arc (centre, radius, start,
    // end): bit 1 first point on the segment, 2 first point on the arc,
    // 4 and 8 the same for the second; -1 when the line misses the circle.
    static int IntersectSegmentArc(const KcGePoint3d& s0, const KcGePoint3d& s1, const KcGePoint3d& center,
                                   double radius, double start, double end, KcGePoint3d& first,
                                   KcGePoint3d& second);
    // The nearest point of the arc (radius, start, end) to `point`.
    static void NearestPointOnCurve(const KcGePoint3d& point, const KcGePoint3d& center, const double* arc,
                                    double& distance, KcGePoint3d& nearest);
    // The 2D box of the arc.
    static void ArcBounds(const KcGePoint3d& center, double radius, double start, double end,
                          KcGePoint3d& minimum, KcGePoint3d& maximum);
    // The number of points (0 to 2) in which the segment meets the arc
    // (radius, start, end) within `tolerance`.
    static int IntersectCurves(const KcGePoint3d& s0, const KcGePoint3d& s1, const KcGePoint3d& center,
                               const double* arc, double tolerance, KcGePoint3d& first, KcGePoint3d& second);
    // The distance between the text and the dimension line or arc:
    // (DIMTXT / 2 + |gap|) * DIMSCALE, the gap doubled when negative.
    static double TextClearance(const DimVarEntry* vars);
    // The box of the dimension text: the extents of `text` laid out as an
    // MText of height DIMTXT * DIMSCALE in the DIMTXSTY style (by id, else
    // by name), turned by `rotation`, each side grown by 2|DIMGAP * DIMSCALE|.
    // An empty or unmeasurable text measures the gaps alone. Answers 1.
    int MeasureText(const std::string& text, double rotation, DimTextSize& size, KcDbDatabase* database);
    // Writes an arc; angles that are not numbers write nothing. 5100.
    int AddArc(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& center, double radius,
               double startAngle, double endAngle, KcDbBlockTableRecord* record);

    // The angular layout's text placement and output. The working record
    // of one angular layout is DimAngularLayout (above).
    // IntersectTextBoxWithArc: the four edges of the text box (half sizes bx,
    // by, turned by `direction`, at `textPos`) against the arc; edge i writes
    // slots 2i and 2i+1 of `points` and its result byte (255: no crossing)
    // goes into byte i of the answer.
    static uint32_t IntersectTextBoxWithArc(double bx, double by, double direction, const KcGePoint3d& textPos,
                                            const KcGePoint3d& center, double radius, double r0, double r1,
                                            KcGePoint3d* points);
    // The pieces of the arc from `first` to `last` left where the text box
    // at the text position crosses the arc r0..r1: up to six angles, `count`
    // 1, 3 or 5.
    void SplitArcAroundText(double bx, double by, double direction, const KcGePoint3d& center, double radius,
                            double r0, double r1, double first, double last, double* pieces, int& count);
    // Moves the text above or beside the arc as DIMTAD says; true when moved.
    bool PlaceAngularTextAbove(DimData* data, double bx, double by, const KcGePoint3d& center);
    void PlaceAngularTextOutside(DimData* data, struct DimAngularLayout& layout);
    // Writes the finished angular dimension; false when the block cannot be
    // opened or a writer fails.
    bool EmitAngularDim(struct DimAngularLayout& layout);

    // The state of a run, for the layouts.
    DimData* dimData() const { return m_pDimData; }
    DimVarEntry* dimVars() const { return m_pDimVars; }
    const KyStringA& layer() const { return m_strLayer; }
    KcDbDimension* dimension() const { return m_pDimension; }
    KcDbDatabase* database() const { return m_pDatabase; }
    std::map<int16_t, DimVarEntry*>& varsByCode() { return m_varsByCode; }

private:
    // Appends to `m_pBlock`, opening it for write first; false when it
    // cannot be opened.
    bool openBlock();
    void writeBackLinear(int kind);

    DimData* m_pDimData = nullptr;
    DimVarEntry* m_pDimVars = nullptr;
    KyStringA m_strLayer = "0";
    int32_t m_nDragMode = 0;
    std::map<int16_t, DimVarEntry*> m_varsByCode;
    int16_t m_nMode = 1;
    KcDbDatabase* m_pDatabase = nullptr;
    KcDbDatabase* m_pHandleDatabase = nullptr;
    KcDbDimension* m_pDimension = nullptr;
    KcDbObjectId m_blockId;
    KcDbBlockTableRecord* m_pBlock = nullptr;
    KyStringA m_strArrowBlock1;
    KyStringA m_strArrowBlock2;
};

// Writers that need nothing of the generator; results as its writers.
int DimAddCircle(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& center, double radius,
                 KcDbBlockTableRecord* record);
int DimAddPolylineVertex(const KcGePoint3d& point, double bulge, double startWidth, KcDbPolyline* polyline);
int DimAddPoint(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& position,
                KcDbBlockTableRecord* record);
// -5001 with nothing created when `record` has no database or the block
// `blockName` is not in it.
int DimAddBlockReference(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& position,
                         double scale, double rotation, KyStringA blockName, KcDbBlockTableRecord* record);
// -5001 with nothing created when `record` has no database. A null style id
// takes the text style named `styleName`, or keeps the default without one.
int DimAddMText(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& location, double height,
                KyStringA contents, double rotation, double width, KyStringA styleName,
                const KcDbObjectId& styleId, KcDbMText::AttachmentPoint attachment, KcDbBlockTableRecord* record);
// CELWEIGHT as a 16-bit integer; 0 when it cannot be read.
int16_t DimCurrentLineWeight();
