// The hatch pattern generator: CHpCreate::Generate turns a hatch's pattern
// line definitions into line segments over its boundary. Its one caller,
// KcDbHatchImp::generatePatternLines (KcDbHatchDraw.cpp), hands it the
// boundary already flattened to point lists, the text boxes to keep clear
// and the boundary's box.
//
// Each definition gives a family of parallel scan lines (two crossed
// families for a double hatch). CreateFamily lays the lines over the box,
// records where every boundary piece crosses each line (a vertex on a line
// counts as just below it; an odd count drops its middle crossing), cuts out
// the text boxes, and walks the inside intervals with the dash style
// (CHpSolid or CHpDash). Work is in the hatch's 2-D plane; CHpFillLineVector
// maps each piece through the optional matrix at height z. The limits in
// CHpCreate.h bound time and memory for any input: each is checked before
// the work it bounds.
#include "complexentities/CHpCreate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "KcGePoint3d.h"

namespace
{
// A vertex exactly on a scan line counts as lying just below it, so that
// the two boundary segments meeting there count it once.
constexpr double kHatchOnLineShift = -1e-6;
// A box side or span within this is degenerate.
constexpr double kHatchDegenerateBox = 1e-10;
// Scan-line indices stay this far inside the int range, so that index
// arithmetic never overflows.
constexpr double kHatchLargestLineIndex = 2.0e9;

double hatchDot(const KcGeVector2d& a, const KcGePoint2d& p)
{
    return a.x * p.x + a.y * p.y;
}

double shiftedOffLine(double distance)
{
    return distance == 0.0 ? kHatchOnLineShift : distance;
}

// The point of segment a-b where its signed distances k (of a) and l (of
// b) to a line balance.
KcGePoint2d hatchCrossingPoint(const KcGePoint2d& a, const KcGePoint2d& b, double k, double l)
{
    const double wa = std::fabs(l);
    const double wb = std::fabs(k);
    const double sum = wa + wb;
    return KcGePoint2d((wb * b.x + wa * a.x) / sum, (wb * b.y + wa * a.y) / sum);
}
} // namespace

// ---------------------------------------------------------------- output

CHpFillLineVector::CHpFillLineVector(KcArray<Ky::stuLineSeg>* output, const KcGeMatrix3d* matrix, double z)
    : m_output(output), m_matrix(matrix), m_z(z)
{
}

CHpFillLineVector::~CHpFillLineVector() = default;

bool CHpFillLineVector::full() const
{
    return m_output->length() > kMaxSegments;
}

bool CHpFillLineVector::add(const KcGePoint2d& from, const KcGePoint2d& to)
{
    if (full())
        return false;
    KcGePoint2d a = from;
    KcGePoint2d b = to;
    if (m_matrix) {
        const KcGePoint3d ta = *m_matrix * KcGePoint3d(from.x, from.y, m_z);
        const KcGePoint3d tb = *m_matrix * KcGePoint3d(to.x, to.y, m_z);
        a.set(ta.x, ta.y);
        b.set(tb.x, tb.y);
    }
    m_output->append(Ky::stuLineSeg{a.x, a.y, b.x, b.y});
    return true;
}

// ---------------------------------------------------------------- line styles

CHpLineStyle::~CHpLineStyle() = default;

void CHpSolid::Reset(double) {}

bool CHpSolid::Next(CHpInstance& line, bool& done)
{
    const int32_t k = line.m_crossing;
    if (k + 1 >= line.count()) {
        done = true;
        return true;
    }
    if (!line.AddSegment(line[k], line[k + 1]))
        return false;
    line.m_crossing = k + 2;
    done = line.m_crossing + 1 >= line.count();
    return true;
}

CHpDash::CHpDash(std::vector<double> dashes, int64_t& stepsLeft)
    : m_dashes(std::move(dashes)), m_stepsLeft(stepsLeft), m_lastDash(int32_t(m_dashes.size()) - 1),
      m_cycleLength(0.0)
{
    for (double dash : m_dashes)
        m_cycleLength += std::fabs(dash);
    m_inverseCycleLength = m_cycleLength > 0.0 ? 1.0 / m_cycleLength : 0.0;
    m_hasDrawnDash = std::any_of(m_dashes.begin(), m_dashes.end(), [](double dash) { return dash >= 0.0; });
}

void CHpDash::Reset(double position)
{
    const double m = std::floor(position * m_inverseCycleLength);
    m_current = 0;
    m_cycles = 0;
    m_start = m * m_cycleLength;
    m_end = m_start + std::fabs(m_dashes[0]);
    if (m_dashes[0] < 0.0 && !Advance())
        m_cycles = kMaxCycles + 1;
}

bool CHpDash::Advance()
{
    if (m_cycles > kMaxCycles)
        return false;
    // The step by step walk would end at the cycle limit without drawing anything.
    if (!m_hasDrawnDash) {
        m_cycles = kMaxCycles + 1;
        return false;
    }
    do {
        if (m_stepsLeft <= 0) {
            m_cycles = kMaxCycles + 1;
            return false;
        }
        --m_stepsLeft;
        m_start = m_end;
        if (m_current == m_lastDash) {
            m_current = 0;
            if (m_cycles >= kMaxCycles) {
                m_cycles = kMaxCycles + 1;
                return false;
            }
            ++m_cycles;
        } else {
            ++m_current;
        }
        m_end = m_start + std::fabs(m_dashes[size_t(m_current)]);
    } while (m_dashes[size_t(m_current)] < 0.0);
    return true;
}

bool CHpDash::SkipCyclesBefore(double position)
{
    double n = std::ceil((position - m_end) * m_inverseCycleLength) - 1.0;
    if (n >= 1.0 && m_end + n * m_cycleLength >= position)
        n -= 1.0;
    if (!(n >= 1.0))
        return true;
    // The step by step walk would wrap n times, failing at the wrap that
    // finds the count at the limit.
    if (n > double(kMaxCycles - m_cycles)) {
        m_cycles = kMaxCycles + 1;
        return false;
    }
    m_cycles += int32_t(n);
    m_start += n * m_cycleLength;
    m_end += n * m_cycleLength;
    return true;
}

bool CHpDash::Next(CHpInstance& line, bool& done)
{
    if (m_cycles > kMaxCycles)
        return false;
    const int32_t k = line.m_crossing;
    if (k + 1 >= line.count()) {
        done = true;
        return true;
    }
    const double low = line[k];
    const double high = line[k + 1];
    if (m_end < low && !SkipCyclesBefore(low))
        return false;
    const double begin = std::max(low, m_start);
    if (m_end >= high) {
        if (begin <= high && !line.AddSegment(begin, high))
            return false;
        line.m_crossing = k + 2;
        done = line.m_crossing + 1 >= line.count();
        return true;
    }
    if (begin <= m_end && !line.AddSegment(begin, m_end))
        return false;
    return Advance();
}

// ---------------------------------------------------------------- scan lines

CHpInstance::~CHpInstance() = default;

bool CHpInstance::CutOut(double c, double d)
{
    if (count() < 2 || !(c < d))
        return true;
    int32_t low = -1;
    int32_t high = -1;
    findInterval(c, 0.0, low);
    findInterval(d, 0.0, high);
    const bool cInside = low >= 0 && low % 2 == 0;
    const bool dInside = high >= 0 && high % 2 == 0;
    if (high > low)
        removeAt(low + 1, high - low);
    int32_t at = low + 1;
    if (cInside && insertAt(c, at++) != 0)
        return false;
    if (dInside && insertAt(d, at) != 0)
        return false;
    return true;
}

bool CHpInstance::AddSegment(double t1, double t2)
{
    const KcGePoint2d from(m_origin.x + m_direction.x * t1, m_origin.y + m_direction.y * t1);
    const KcGePoint2d to(m_origin.x + m_direction.x * t2, m_origin.y + m_direction.y * t2);
    return m_output->add(from, to);
}

// ---------------------------------------------------------------- one run

CHpCreate::~CHpCreate() = default;

bool CHpCreate::Generate(const std::vector<GraphUnitOpt::stuLoop>& loops,
                         const std::vector<KcArray<KcGePoint2d>>& edgeLists,
                         const std::vector<KcArray<KcGePoint2d>>& textBoxLists, double minX, double minY,
                         double maxX, double maxY, const std::vector<KcDbHatchImp::stuPatternLine>& patternLines,
                         KcArray<Ky::stuLineSeg>& output, const KcGeMatrix3d* matrix, bool doubleFlag, double z)
{
    if (loops.empty() || std::fabs(maxX - minX) <= kHatchDegenerateBox || std::fabs(maxY - minY) <= kHatchDegenerateBox)
        return false;
    output.removeAll();
    CHpCreate run;
    run.m_loops = &loops;
    run.m_edgeLists = &edgeLists;
    run.m_textBoxLists = &textBoxLists;
    run.m_patternLines = &patternLines;
    run.m_minX = minX;
    run.m_maxX = maxX;
    run.m_minY = minY;
    run.m_maxY = maxY;
    CHpFillLineVector collector(&output, matrix, z);
    run.m_output = &collector;
    return run.Run(doubleFlag);
}

bool CHpCreate::Run(bool doubleFlag)
{
    bool made = false;
    for (const KcDbHatchImp::stuPatternLine& definition : *m_patternLines) {
        if (Exhausted())
            break;
        const int32_t used = std::min(definition.dashes.length(), kMaxDashes);
        std::vector<double> dashes;
        for (int32_t i = 0; i < used; ++i)
            dashes.push_back(definition.dashes[i]);
        m_origin.set(definition.baseX, definition.baseY);
        m_offset.set(definition.offsetX, definition.offsetY);
        m_direction.set(std::cos(definition.angle), std::sin(definition.angle));
        if (dashes.size() >= 2) {
            auto dash = std::make_unique<CHpDash>(std::move(dashes), m_dashStepsLeft);
            if (!(dash->cycleLength() >= kMinCycleLength))
                continue;
            m_style = std::move(dash);
        } else {
            m_style = std::make_unique<CHpSolid>();
        }
        if (CreateFamily())
            made = true;
        if (doubleFlag) {
            m_offset.set(-m_offset.y, m_offset.x);
            m_direction.set(-m_direction.y, m_direction.x);
            CreateFamily();
        }
        m_style.reset();
    }
    return made;
}

bool CHpCreate::Exhausted() const
{
    return m_output->full() || m_runScanLines >= kMaxRunScanLines || m_dashStepsLeft <= 0;
}

bool CHpCreate::CalcLineRange()
{
    m_normal.set(-m_direction.y, m_direction.x);
    double spacing = m_normal.x * m_offset.x + m_normal.y * m_offset.y;
    if (spacing < 0.0) {
        spacing = -spacing;
        m_normal.set(-m_normal.x, -m_normal.y);
    }
    m_originPerpendicular = hatchDot(m_normal, m_origin);
    const double corners[4] = {m_normal.x * m_minX + m_normal.y * m_minY, m_normal.x * m_maxX + m_normal.y * m_minY,
                               m_normal.x * m_maxX + m_normal.y * m_maxY, m_normal.x * m_minX + m_normal.y * m_maxY};
    const double low = *std::min_element(corners, corners + 4);
    const double high = *std::max_element(corners, corners + 4);
    if (!std::isfinite(spacing) || !std::isfinite(m_originPerpendicular) || !std::isfinite(low) ||
        !std::isfinite(high))
        return false;
    // Lines closer than the box allows are spread so that the cap of
    // kMaxScanLines lines still spans the whole box.
    const double intervals = double(kMaxScanLines - 1);
    m_spacing = high - low > intervals * spacing ? (high - low) / intervals : spacing;
    if (!(m_spacing > 0.0))
        return false;
    m_inverseSpacing = 1.0 / m_spacing;
    const double first = std::ceil((low - m_originPerpendicular) * m_inverseSpacing);
    double last = std::floor((high - m_originPerpendicular) * m_inverseSpacing);
    if (!(std::fabs(first) < kHatchLargestLineIndex) || !(std::fabs(last) < kHatchLargestLineIndex))
        return false;
    if (last - first + 1.0 > double(kMaxScanLines))
        last = first + double(kMaxScanLines - 1);
    m_first = int32_t(first);
    m_last = int32_t(last);
    // The lines of the family are laid from the given offset and the
    // widening, so that line i lies at f + i s'.
    m_wideningStep = m_spacing - spacing;
    return m_first <= m_last;
}

bool CHpCreate::CreateFamily()
{
    // Its pieces would not be taken, or the run has done a full output's work.
    if (Exhausted() || !CalcLineRange())
        return false;
    m_lineCount = m_last - m_first + 1;
    if (m_lineCount > kMaxFamilyLines)
        return false;
    m_lines.reset(new (std::nothrow) CHpInstance[size_t(m_lineCount)]);
    if (!m_lines)
        return false;
    m_runScanLines += m_lineCount;
    for (int32_t i = m_first; i <= m_last; ++i) {
        CHpInstance& scan = line(i);
        const double step = double(i);
        scan.m_origin.set(m_origin.x + step * m_offset.x + step * m_wideningStep * m_normal.x,
                          m_origin.y + step * m_offset.y + step * m_wideningStep * m_normal.y);
        scan.m_direction = m_direction;
        scan.m_perpendicular = hatchDot(m_normal, scan.m_origin);
        scan.m_along = hatchDot(m_direction, scan.m_origin);
        scan.m_output = m_output;
    }
    bool made = IntersectBoundary();
    if (made) {
        ApplyTextBoxes();
        for (int32_t i = m_first; made && i <= m_last; ++i) {
            CHpInstance& scan = line(i);
            if (scan.count() < 2)
                continue;
            scan.m_crossing = 0;
            m_style->Reset(scan[0]);
            bool done = false;
            while (made && !done)
                made = m_style->Next(scan, done);
        }
    }
    m_lines.reset();
    m_lineCount = 0;
    return made;
}

int32_t CHpCreate::ClampedIndex(double p) const
{
    const double index = std::floor((p - m_originPerpendicular) * m_inverseSpacing);
    if (!(index > double(m_first)))
        return m_first;
    if (!(index < double(m_last)))
        return m_last;
    return int32_t(index);
}

bool CHpCreate::Crossing(const KcGePoint2d& a, const KcGePoint2d& b, const CHpInstance& scan, double& position) const
{
    const double k = shiftedOffLine(hatchDot(m_normal, a) - scan.m_perpendicular);
    const double l = shiftedOffLine(hatchDot(m_normal, b) - scan.m_perpendicular);
    if (!(k * l <= 0.0))
        return false;
    position = hatchDot(m_direction, hatchCrossingPoint(a, b, k, l)) - scan.m_along;
    return true;
}

bool CHpCreate::IntersectBoundary()
{
    for (const KcArray<KcGePoint2d>& piece : *m_edgeLists) {
        for (int32_t k = 1; k < piece.length(); ++k) {
            const KcGePoint2d& a = piece[k - 1];
            const KcGePoint2d& b = piece[k];
            int32_t from = ClampedIndex(hatchDot(m_normal, a));
            int32_t to = ClampedIndex(hatchDot(m_normal, b));
            if (from > to)
                std::swap(from, to);
            for (int32_t j = from; j <= to; ++j) {
                CHpInstance& scan = line(j);
                double position = 0.0;
                if (!Crossing(a, b, scan, position))
                    continue;
                int status = 0;
                if (scan.count() == 0) {
                    status = scan.append(position);
                } else {
                    int32_t index = -1;
                    scan.findInterval(position, 0.0, index);
                    status = scan.insertAt(position, index + 1);
                }
                if (status != 0)
                    return false;
            }
        }
    }
    for (int32_t j = m_first; j <= m_last; ++j) {
        CHpInstance& scan = line(j);
        if (scan.count() % 2 != 0)
            scan.removeAt(scan.count() / 2, 1);
    }
    return true;
}

void CHpCreate::ApplyTextBoxes()
{
    constexpr int32_t kClosedRectanglePoints = 5;
    for (const KcArray<KcGePoint2d>& box : *m_textBoxLists) {
        if (box.length() != kClosedRectanglePoints)
            continue;
        int32_t from = m_last;
        int32_t to = m_first;
        for (int32_t i = 0; i < kClosedRectanglePoints; ++i) {
            const int32_t index = ClampedIndex(hatchDot(m_normal, box[i]));
            from = std::min(from, index);
            to = std::max(to, index);
        }
        for (int32_t j = from; j <= to; ++j) {
            CHpInstance& scan = line(j);
            if (scan.count() < 2)
                continue;
            double c = std::numeric_limits<double>::infinity();
            double d = -c;
            for (int32_t side = 0; side < 4; ++side) {
                const KcGePoint2d& a = box[side];
                const KcGePoint2d& b = box[side + 1];
                const double k = shiftedOffLine(hatchDot(m_normal, a) - scan.m_perpendicular);
                const double l = shiftedOffLine(hatchDot(m_normal, b) - scan.m_perpendicular);
                if (!(k * l < 0.0))
                    continue;
                const double position = hatchDot(m_direction, hatchCrossingPoint(a, b, k, l)) - scan.m_along;
                c = std::min(c, position);
                d = std::max(d, position);
            }
            scan.CutOut(c, d);
        }
    }
}
