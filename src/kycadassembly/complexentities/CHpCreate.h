#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcArray.h"
#include "KcDbHatchImp.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGeVector2d.h"
#include "KyDashedLine.h"
#include "curvekernel/KySxXz.h"

// The pattern line generator of hatches: each pattern line definition is a
// family of parallel scan lines; every boundary segment records where it
// crosses them, and each line is walked interval by interval (the crossings
// read in pairs, the even-odd rule over all boundary pieces together)
// through its dash sequence, which is anchored at the line's origin.
//
// Limits: at most 50001 scan lines per family (the spacing is widened so that
// at most 50000 intervals span the box), the first 100 dashes of a
// definition, 80000 output segments per run (checked before each append) and
// 1000000 dash cycles per scan line. A family that meets a limit stops; what
// it appended stays. No family starts once the output is full, nor once the
// run has laid kMaxRunScanLines scan lines or walked kMaxRunDashSteps dashes
// (where that budget runs out, the family stops): whatever its pattern, one
// run costs about what a full output does.

// Where the segments go: the output list, through `matrix` (may be null) at
// height `z`.
class CHpFillLineVector
{
public:
    static constexpr int32_t kMaxSegments = 80000;

    CHpFillLineVector(KcArray<Ky::stuLineSeg>* output, const KcGeMatrix3d* matrix, double z);
    virtual ~CHpFillLineVector();
    // False, nothing appended, when the output is full.
    bool add(const KcGePoint2d& from, const KcGePoint2d& to);
    // Whether the output already holds more than kMaxSegments.
    bool full() const;

private:
    KcArray<Ky::stuLineSeg>* m_output;
    const KcGeMatrix3d* m_matrix;
    double m_z;
};

class CHpInstance;

// The dash style of one family: Reset starts a scan line's walk at its
// first crossing, Next emits the pieces of the line until `done`.
class CHpLineStyle
{
public:
    virtual ~CHpLineStyle();
    virtual void Reset(double position) = 0;
    // False when a limit was met.
    virtual bool Next(CHpInstance& line, bool& done) = 0;
};

// Continuous lines: one piece per inside interval.
class CHpSolid : public CHpLineStyle
{
public:
    void Reset(double position) override;
    bool Next(CHpInstance& line, bool& done) override;
};

// Dashes d0..dn-1 of cycle length L = sum |di|: positive drawn, negative a
// gap, zero a dot. Refuses (in Run) a cycle shorter than 1e-9.
class CHpDash : public CHpLineStyle
{
public:
    static constexpr int32_t kMaxCycles = 1000000;

    // `stepsLeft`: the dashes the run may still walk, over all its lines;
    // every step counts it down, and the walk fails once none are left.
    CHpDash(std::vector<double> dashes, int64_t& stepsLeft);
    double cycleLength() const { return m_cycleLength; }
    void Reset(double position) override;
    bool Next(CHpInstance& line, bool& done) override;
    // The next drawn dash; false past kMaxCycles cycles.
    bool Advance();

private:
    // Moves whole cycles forward while the current dash, so moved, still ends
    // before `position`: the dashes passed would draw nothing. False when the
    // walk would pass kMaxCycles on the way.
    bool SkipCyclesBefore(double position);

    std::vector<double> m_dashes;
    int64_t& m_stepsLeft;
    int32_t m_lastDash;
    int32_t m_cycles = 0;
    int32_t m_current = 0;
    double m_start = 0.0;
    double m_end = 0.0;
    double m_cycleLength;
    double m_inverseCycleLength;
    // A cycle of gaps only never reaches a drawn dash.
    bool m_hasDrawnDash;
};

// One scan line: its crossings, ascending, measured along the line from its origin.
class CHpInstance : public KySxXz
{
public:
    CHpInstance() = default;
    ~CHpInstance() override;

    // Takes the stretch c..d (c < d) out of the inside intervals.
    bool CutOut(double c, double d);
    // The piece from t1 to t2 along the line.
    bool AddSegment(double t1, double t2);

    KcGePoint2d m_origin;
    KcGeVector2d m_direction;
    double m_perpendicular = 0.0;
    double m_along = 0.0;
    int32_t m_crossing = 0;
    CHpFillLineVector* m_output = nullptr;
};

class CHpCreate
{
public:
    static constexpr int32_t kMaxDashes = 100;
    static constexpr int32_t kMaxScanLines = 50001;
    // A family of more lines than this is refused outright.
    static constexpr int32_t kMaxFamilyLines = 60001;
    // The scan lines after which no further family of a run starts: four
    // families of the most lines. The real patterns fill the output before
    // half of it, at any scale.
    static constexpr int32_t kMaxRunScanLines = 4 * kMaxScanLines;
    // The dashes a run walks at most, over all its families: a full output
    // of pieces each a whole cycle of the most dashes. A dash walk makes no
    // headway where a dash is too short to move a position as large as the
    // line's (each line still stops at kMaxCycles).
    static constexpr int64_t kMaxRunDashSteps = int64_t(CHpFillLineVector::kMaxSegments) * kMaxDashes;
    static constexpr double kMinCycleLength = 1e-9;

    // The pieces of every family of `patternLines` over the loops, into
    // `output` (emptied first). False, output untouched, without loops or for
    // a box of zero width or height; else true when at least one family was made.
    static bool Generate(const std::vector<GraphUnitOpt::stuLoop>& loops,
                         const std::vector<KcArray<KcGePoint2d>>& edgeLists,
                         const std::vector<KcArray<KcGePoint2d>>& textBoxLists, double minX, double minY, double maxX,
                         double maxY, const std::vector<KcDbHatchImp::stuPatternLine>& patternLines,
                         KcArray<Ky::stuLineSeg>& output, const KcGeMatrix3d* matrix, bool doubleFlag, double z);

    virtual ~CHpCreate();

private:
    CHpCreate() = default;
    bool Run(bool doubleFlag);
    // Whether the output is full or the run's scan lines or dash steps are spent.
    bool Exhausted() const;
    bool CreateFamily();
    bool CalcLineRange();
    bool IntersectBoundary();
    void ApplyTextBoxes();
    // The scan-line index of perpendicular coordinate p, clamped to the family.
    int32_t ClampedIndex(double p) const;
    CHpInstance& line(int32_t index) const { return m_lines[index - m_first]; }
    // Where segment a-b crosses `line`, when it does.
    bool Crossing(const KcGePoint2d& a, const KcGePoint2d& b, const CHpInstance& line, double& position) const;

    double m_tolerance = 1e-6;
    std::unique_ptr<CHpLineStyle> m_style;
    KcGeVector2d m_offset;
    KcGePoint2d m_origin;
    KcGeVector2d m_direction;
    KcGeVector2d m_normal;
    double m_originPerpendicular = 0.0;
    int32_t m_first = 0;
    int32_t m_last = -1;
    double m_spacing = 1.0;
    // How much the spacing was widened; line i moves i times this along the normal.
    double m_wideningStep = 0.0;
    double m_inverseSpacing = 1.0;
    std::unique_ptr<CHpInstance[]> m_lines;
    int32_t m_lineCount = 0;
    // The scan lines laid by the run so far, over all its families, and the
    // dashes its walks may still take.
    int64_t m_runScanLines = 0;
    int64_t m_dashStepsLeft = kMaxRunDashSteps;
    const std::vector<GraphUnitOpt::stuLoop>* m_loops = nullptr;
    const std::vector<KcArray<KcGePoint2d>>* m_edgeLists = nullptr;
    const std::vector<KcArray<KcGePoint2d>>* m_textBoxLists = nullptr;
    const std::vector<KcDbHatchImp::stuPatternLine>* m_patternLines = nullptr;
    CHpFillLineVector* m_output = nullptr;
    double m_minX = 0.0;
    double m_maxX = 0.0;
    double m_minY = 0.0;
    double m_maxY = 0.0;
};
