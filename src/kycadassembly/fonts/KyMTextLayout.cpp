// The MText line layout: measuring runs, breaking lines, placing them and
// handing the merged fragments to the entity. layoutMText (called by
// KcDbMTextImp::RecomputeMText, which clears the entity's fragments first)
// takes the runs KyMTextParser.cpp makes, measures each with the SHX or
// TrueType metrics (measureMTextRun), gives each its line number within the
// entity's width (breakLines, tabs and stacks included), groups the lines into
// CMTextLine objects and places them by the attachment point; runs of equal
// formatting next to one another merge into one fragment, which
// MTextFragmentOutput turns into a KcDbMTextFragment of the entity.
// Invariants: all placing is done in the text frame of KyMTextLayout.h and
// mapped to the world only as a fragment is kept. Fragments hold heights as
// floats: the lines stop at the first whose size is not finite or beyond a
// float, and the attachment places the lines kept as the whole text.
#include "fonts/KyMTextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "CCharCodePage.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KernelData.h"
#include "KyExtents.h"
#include "KyIconv.h"
#include "KyNewText.h"
#include "KyShxFilesManage.h"
#include "KyStringTools.h"
#include "KyTextMeasure.h"

namespace
{
using namespace KyNewText;

// A width not above this means no wrapping, which is this width.
constexpr double kNoWidth = 1e-7;
constexpr double kUnlimitedWidth = 1e9;
// Returned when there is no entity or parsing gives no runs.
constexpr int kLayoutNoRun = -3;
// Formats whose heights, width factors and obliquing angles differ by less
// than this merge.
constexpr double kMergeTolerance = 1e-10;
// A single-space TrueType run is this much wider than its glyph's advance.
constexpr double kTrueTypeSpaceWidening = 1.25;
// Under- and overline levels in largest heights.
constexpr double kUnderlineLevel = -0.35;
constexpr double kOverlineLevel = 1.35;
// The fraction of a run's height by which a diagonal stack bottom is shifted right and its advance
// widened.
constexpr double kDiagonalBottomShift = 0.2;

bool isStackBottom(int kind)
{
    return kind == kMTextRunStackBottom || kind == kMTextRunDiagonalBottom;
}

// The kind of the run after `index` within first..last, or -1.
int kindAfter(const std::vector<MTextRun>& runs, int index, int last)
{
    return index < last ? runs[size_t(index) + 1].kind : -1;
}

// Follows the run to its paragraph and then to that paragraph's format; neither index is checked
// here.
const MTextParagraphFormat& paragraphFormatOf(const MTextLayoutParams& params, const MTextRun& run)
{
    const MTextParagraphLine& paragraph = params.paragraphs[size_t(run.paragraph)];
    return params.formats[size_t(paragraph.format)];
}

// The text frame of an MText: d along the text, n x d across it, n its normal.
struct TextFrame
{
    KcGeVector3d d;
    KcGeVector3d y;
    KcGeVector3d n;
};

// A near-zero normal becomes +z, and the direction is projected into the plane. For example,
// normal (0,0,1) and direction (1,1,0) give d = (0.707, 0.707, 0) and y = (-0.707, 0.707, 0).
TextFrame textFrameOf(const KcDbMText& mtext)
{
    TextFrame frame;
    frame.n = mtext.normal();
    if (frame.n.length() < 1e-12)
        frame.n = KcGeVector3d(0, 0, 1);
    frame.n.normalize();
    KcGeVector3d d = mtext.direction();
    d -= frame.n * d.dotProduct(frame.n);
    if (d.length() < 1e-12) {
        // A direction along the normal: any axis that crosses the plane.
        d = std::fabs(frame.n.x) < 0.9 ? KcGeVector3d(1, 0, 0) : KcGeVector3d(0, 1, 0);
        d -= frame.n * d.dotProduct(frame.n);
    }
    frame.d = d.normalize();
    frame.y = frame.n.crossProduct(frame.d);
    return frame;
}

// The width of a tab run placed at `x`: up to the next stop, or, when that
// lies beyond the width, from the left indent as on a new line.
double tabWidthAt(const MTextParagraphFormat& format, double x)
{
    // For example, with no stops, a default tab of 1 and x = 2.3 inside width 10, the next stop is
    // 3 and the tab is 0.7 wide.
    const double stop = nextMTextTab(format, x);
    if (stop < format.widthLimit)
        return stop - x;
    const double fromIndent = nextMTextTab(format, format.leftIndent);
    return fromIndent >= format.widthLimit ? format.widthLimit : fromIndent - format.leftIndent;
}

// Vertical text advances by height, so a tab's width is stored there.
void setTabWidth(MTextRun& tab, double width, bool vertical)
{
    (vertical ? tab.height : tab.width) = width;
}

// Gives every run its line number.
void breakLines(MTextLayoutParams& params)
{
    std::vector<MTextRun>& runs = params.runs;
    const bool vertical = params.vertical;
    int line = runs[0].line;
    double x = 0.0;
    int lastParagraph = -1;
    bool lineStart = true;
    const auto advance = [&](int index) { return mtextRunAdvance(runs, index, vertical); };
    for (int i = 0; i < int(runs.size()); ++i) {
        MTextRun& run = runs[size_t(i)];
        const MTextParagraphFormat& format = paragraphFormatOf(params, run);
        if (run.paragraph != lastParagraph) {
            // Counted from the previous run's line: a run too wide for its
            // line has already moved the line on, and a stack top leaves the
            // line-start flag set although it holds the line.
            if (i > 0)
                line = runs[size_t(i) - 1].line + run.paragraph - lastParagraph;
            // Each paragraph starts at its first-line indent. firstLine is recorded so that
            // outputHorizontal can add that indent only to this line.
            x = format.leftIndent + format.firstIndent;
            params.paragraphs[size_t(run.paragraph)].firstLine = line;
            lineStart = true;
            lastParagraph = run.paragraph;
        }
        // A tab's width depends on where it starts, so it is set before its advance is read.
        if (run.kind == kMTextRunTab)
            setTabWidth(run, tabWidthAt(format, x), vertical);
        const double step = advance(i);
        // A run fits only when it ends strictly before the width limit.
        if (x + step < format.widthLimit) {
            run.line = line;
            x += step;
            // lineStart survives only stack tops, whose advance beside a bottom is 0; any other
            // run clears it.
            lineStart = lineStart && run.kind == kMTextRunStackTop;
            continue;
        }
        // A tab candidate needs a run before it, at i - 2, whose line it can be compared with.
        MTextRun* tab = i >= 2 ? &runs[size_t(i) - 1] : nullptr;
        if (run.kind == kMTextRunText && tab && tab->kind == kMTextRunTab && tab->line == runs[size_t(i) - 2].line &&
            tab->paragraph == run.paragraph) {
            // The tab goes with the word to the start of a new line.
            x = format.leftIndent;
            setTabWidth(*tab, tabWidthAt(format, x), vertical);
            tab->line = ++line;
            x += advance(i - 1);
            run.line = line;
            x += step;
            lineStart = false;
        } else if (lineStart) {
            // Too wide for any line: it stays alone on its own.
            run.line = line++;
            x = format.leftIndent;
        } else {
            // A stack bottom that follows its top wraps together with it, so the run before the
            // top decides whether to wrap.
            const bool bottom = isStackBottom(run.kind) && runs[size_t(i) - 1].kind == kMTextRunStackTop;
            const int before = bottom ? i - 2 : i - 1;
            const bool sameParagraph = before >= 0 && runs[size_t(before)].paragraph == run.paragraph;
            // The line breaks only after a run of the same paragraph. Otherwise the run stays on
            // the current line even though it overflows.
            if (sameParagraph && x + run.trimmedWidth > format.widthLimit) {
                x = format.leftIndent;
                ++line;
                // The stack top moves to the new line too, and x counts its advance before the
                // bottom's advance.
                if (bottom) {
                    runs[size_t(i) - 1].line = line;
                    x += advance(i - 1);
                }
            }
            run.line = line;
            x += step;
            lineStart = false;
        }
    }
}

// Lines of runs, with an empty line for every line number skipped.
void groupLines(MTextLayoutParams& params)
{
    const std::vector<MTextRun>& runs = params.runs;
    int expected = 1;
    for (int i = 0; i < int(runs.size());) {
        const int line = runs[size_t(i)].line;
        int last = i;
        while (last + 1 < int(runs.size()) && runs[size_t(last) + 1].line == line)
            ++last;
        for (; expected < line; ++expected)
            params.lines.push_back(std::make_unique<CEmptyMTextLine>(i == 0 ? 0 : i - 1, &params));
        params.lines.push_back(std::make_unique<CMTextLine>(i, last, line, &params));
        expected = line + 1;
        i = last + 1;
    }
}

// A zero-terminated copy held by `holder`, as the record wants it.
void pointRecordAt(KyStringA& holder, char*& text, int32_t& length)
{
    if (holder.empty())
        return;
    text = &holder[0];
    length = int32_t(holder.size());
}

// Whether the value is a number a float can hold (fragments keep heights as
// floats); false for NaN and the infinities.
bool fitsMTextFloat(double value)
{
    return std::fabs(value) <= double(std::numeric_limits<float>::max());
}

// The run kinds must match, so stack parts never merge with plain text. Text content is not
// compared.
bool formatsMerge(const MTextRun& a, const MTextRun& b)
{
    const MTextFormat& f = a.format;
    const MTextFormat& g = b.format;
    return a.kind == b.kind && f.decoration == g.decoration && f.fontFile == g.fontFile &&
           f.bigFontFile == g.bigFontFile && f.faceName == g.faceName && f.bold == g.bold && f.italic == g.italic &&
           f.colorIndex == g.colorIndex && f.trueColor == g.trueColor && a.stackBar == b.stackBar &&
           std::fabs(f.height - g.height) < kMergeTolerance &&
           std::fabs(f.widthFactor - g.widthFactor) < kMergeTolerance &&
           std::fabs(f.oblique - g.oblique) < kMergeTolerance;
}
} // namespace

namespace KyNewText
{
// Explicit stops come first: the first one more than 1e-5 beyond x. After that, multiples of the
// default tab strictly beyond x are used. For example, interval 0.5 and x = 1.0 give 1.5. Negative
// x, or no default interval, gives 0.
double nextMTextTab(const MTextParagraphFormat& format, double x)
{
    for (int k = 0; k < std::min(format.tabCount, kMTextMaxTabStops); ++k)
        if (format.tabStops[k] > x + 1e-5)
            return format.tabStops[k];
    const double interval = format.defaultTab;
    if (x < -1e-4 || interval <= 0.0)
        return 0.0;
    // One correction at most: far out, adding 1 to k may change nothing.
    double k = std::floor((x + 1e-4) / interval) + 1.0;
    if (k * interval - 1e-4 <= x)
        k += 1.0;
    return k * interval;
}

// Face names take the TrueType path, which measures the ink extents of the converted bytes. Other
// runs are measured by SHX drawing of the font and big-font ids, where trim applies. trimmedWidth
// then equals width.
void measureMTextRun(MTextRun& run, bool trim)
{
    const MTextFormat& format = run.format;
    run.height = format.height;
    run.width = run.trimmedWidth = run.inkHeight = run.firstLeft = run.top = 0.0;
    if (run.text.empty())
        return;
    if (!format.faceName.empty()) {
        KyStringA bytes;
        KyIconv::wideCharToMultiByte(KyStringW(run.text), bytes, format.codePage);
        KyExtents extents;
        double top = 0.0;
        KyT::CalceTrueTypeFontSize(bytes.c_str(), format.height, format.widthFactor, format.faceName.c_str(),
                                   extents, &top);
        if (extents.isValid()) {
            run.width = extents.maxPoint().x - extents.minPoint().x;
            run.inkHeight = extents.maxPoint().y - extents.minPoint().y;
        }
        run.top = top;
        // For example, a lone space measured as 0.8 becomes 1.0 wide.
        if (run.text == u" ")
            run.width *= kTrueTypeSpaceWidening;
    } else {
        KyShxFilesManage* manager = KernelData::get().shxFilesManager;
        KyTextStyle style;
        style.horzMode = 0;
        style.vertMode = 1;
        // Without a SHX manager both font ids stay 0.
        style.font = manager ? manager->GetIdForShxFileName(format.fontFile, nullptr, false, false) : 0;
        style.bigFont = manager ? manager->GetIdForShxFileName(format.bigFontFile, nullptr, false, false) : 0;
        style.height = format.height;
        style.widthFactor = format.widthFactor;
        style.oblique = format.oblique;
        style.codePage = format.codePage;
        KyTextDraw drawer;
        drawer.init(run.text, &style, 0.0);
        run.width = drawer.ComputeShxTextWidth(trim, &run.firstLeft, &run.top);
        run.inkHeight = format.height;
    }
    run.trimmedWidth = run.width;
}

// Vertical text advances by negative heights. A stack top followed by a plain bottom advances 0,
// and the bottom then carries the wider of the two. For example, top 1.2 and bottom 0.8 give 0
// then 1.2.
double mtextRunAdvance(const std::vector<MTextRun>& runs, int index, bool vertical)
{
    const MTextRun& run = runs[size_t(index)];
    const double h = run.height;
    const bool lastRun = index + 1 == int(runs.size());
    const int next = lastRun ? -1 : runs[size_t(index) + 1].kind;
    switch (run.kind) {
    case kMTextRunStackTop:
        if (lastRun)
            return vertical ? -run.height : run.trimmedWidth;
        if (next == kMTextRunStackBottom)
            return vertical ? -1.3333 * h : 0.0;
        return vertical ? -h : std::max(run.width, run.trimmedWidth);
    case kMTextRunStackBottom: {
        if (vertical)
            return -run.height;
        double widest = std::max(run.width, run.trimmedWidth);
        if (index >= 2)
            widest = std::max(widest, runs[size_t(index) - 1].width);
        return widest;
    }
    case kMTextRunDiagonalBottom:
        // For example, height 2.5 widens the diagonal bottom's advance by 0.5.
        return vertical ? -run.height : std::max(run.width, run.trimmedWidth) + kDiagonalBottomShift * h;
    default:
        return vertical ? -run.height : run.width;
    }
}

// In vertical text, text and tab runs are centred on the line by half their width, and a diagonal
// bottom sits beside its top.
double mtextRunShiftX(const std::vector<MTextRun>& runs, int index, bool vertical)
{
    const MTextRun& run = runs[size_t(index)];
    if (!vertical)
        return run.kind == kMTextRunDiagonalBottom ? kDiagonalBottomShift * run.height : 0.0;
    if (run.kind == kMTextRunText || run.kind == kMTextRunTab)
        return run.trimmedWidth / 2.0;
    if (run.kind == kMTextRunDiagonalBottom)
        return kDiagonalBottomShift * run.height + (index < 2 ? 0.0 : runs[size_t(index) - 1].width);
    return 0.0;
}

// Gives the drop from the line top to a run's base point in horizontal text; vertical text returns
// 0. Alignment 1 places stack parts around half the extent across, alignment 2 drops by the run's
// height, and other alignments drop to the largest height. For example, L = 3 and a stack top h =
// 1 over a plain bottom give 1.6667.
double mtextRunShiftY(const std::vector<MTextRun>& runs, int index, bool vertical, double largestHeight,
                      double extentAcross, double largestTop)
{
    if (vertical)
        return 0.0;
    const MTextRun& run = runs[size_t(index)];
    const double h = run.height;
    const double L = largestHeight;
    const double E = extentAcross;
    const bool diagonalFollows =
        index + 1 < int(runs.size()) && runs[size_t(index) + 1].kind == kMTextRunDiagonalBottom;
    switch (run.format.alignment) {
    case 1:
        switch (run.kind) {
        case kMTextRunStackTop: return diagonalFollows ? E / 2.0 : (E - 0.333 * h) / 2.0;
        case kMTextRunStackBottom: return (2.333 * h + E) / 2.0;
        case kMTextRunDiagonalBottom: return (2.0 * h + E) / 2.0;
        default: return (largestTop - h) / 2.0 + h;
        }
    case 2:
        return run.kind == kMTextRunStackBottom ? 2.333 * h : h;
    default:
        if (run.kind == kMTextRunStackTop)
            return diagonalFollows ? L - h : L - 1.3333 * h;
        return L;
    }
}

// Computed once per line. In exact mode every run counts the entity's text height. Otherwise a
// stack top counts its whole stack and its bottom is skipped.
void CMTextLine::heights()
{
    if (m_heightsKnown)
        return;
    m_heightsKnown = true;
    const std::vector<MTextRun>& runs = m_params->runs;
    const bool exact = m_params->exact();
    for (int j = m_first; j <= m_last; ++j) {
        const MTextRun& run = runs[size_t(j)];
        m_largestTop = std::max(m_largestTop, run.top);
        double height = exact ? m_params->textHeight : run.height;
        if (run.kind == kMTextRunStackTop && !exact) {
            const int next = kindAfter(runs, j, m_last);
            height = (next == kMTextRunDiagonalBottom ? 2.0 : 2.33333) * run.height;
            if (isStackBottom(next))
                ++j;
        }
        m_largestHeight = std::max(m_largestHeight, height);
    }
}

// Exact mode ignores the runs. Otherwise, for example, s = 1 and w = A = h = 2.5 give B = 0.8333,
// rest = 0.8333 and a pitch of 4.1667.
double CMTextLine::runPitch(int index) const
{
    const std::vector<MTextRun>& runs = m_params->runs;
    const MTextRun& run = runs[size_t(index)];
    const double h = run.height;
    const double H = m_params->textHeight;
    const bool lastLine = m_lineNumber == m_params->lastLine;
    if (m_params->exact())
        return lastLine ? H * 1.3333333 : H * 1.5;
    if (run.kind == kMTextRunStackTop)
        return kindAfter(runs, index, m_last) == kMTextRunDiagonalBottom ? 2.0 * h : 2.333 * h;
    if (lastLine)
        return run.inkHeight;
    const double s = m_params->spacing;
    const double w = m_largestHeight;
    const double A = m_largestTop;
    const double B = w / 3.0 * s;
    const double rest = A > w ? std::max(std::max(A, w) * (s - 1.0) + B, B - (A - w) + w * (s - 1.0))
                              : B + w * (s - 1.0);
    return h / 3.0 * s + A + rest;
}

// along sums the run widths, using the trimmed width for the last run. A plain stack takes the
// wider of its parts and a diagonal stack takes their sum.
void CMTextLine::measureHorizontal()
{
    const std::vector<MTextRun>& runs = m_params->runs;
    double along = 0.0;
    double across = 0.0;
    for (int j = m_first; j <= m_last; ++j) {
        const MTextRun& run = runs[size_t(j)];
        const double pitch = runPitch(j);
        double cellTop = run.height;
        const int next = kindAfter(runs, j, m_last);
        if (run.kind == kMTextRunStackTop && next == kMTextRunStackBottom) {
            along += std::max(run.width, runs[size_t(j) + 1].width);
            cellTop = 1.333 * run.height + run.height;
            ++j;
        } else if (run.kind == kMTextRunStackTop && next == kMTextRunDiagonalBottom) {
            along += run.width + runs[size_t(j) + 1].width;
            cellTop = run.height + run.height;
            ++j;
        } else if (run.kind == kMTextRunStackTop) {
            along += run.width;
        } else {
            along += j == m_last ? run.trimmedWidth : run.width;
        }
        across = std::max(across, pitch);
        m_largestCellTop = std::max(m_largestCellTop, cellTop);
    }
    // A stack taller than the largest height widens the line across by the difference.
    if (!m_params->exact() && m_largestHeight < m_largestCellTop)
        across += m_largestCellTop - m_largestHeight;
    m_extent[0] = along;
    m_extent[1] = across;
}

// along sums the heights, with the whole stack for stack tops. across is the widest run, measured
// trimmed on the last line.
void CMTextLine::measureVertical()
{
    const std::vector<MTextRun>& runs = m_params->runs;
    const bool lastLine = m_lineNumber == m_params->lastLine;
    double along = 0.0;
    double across = 0.0;
    for (int j = m_first; j <= m_last; ++j) {
        const MTextRun& run = runs[size_t(j)];
        const double h = run.height;
        const int next = kindAfter(runs, j, m_last);
        double width = lastLine ? run.trimmedWidth : run.width;
        m_largestCellTop = std::max(m_largestCellTop, h);
        if (run.kind == kMTextRunStackTop) {
            along += (next == kMTextRunDiagonalBottom ? 2.0 : 2.333) * h;
            if (next == kMTextRunStackBottom)
                width = std::max(run.width, runs[size_t(j) + 1].width);
            else if (next == kMTextRunDiagonalBottom)
                width = run.width + runs[size_t(j) + 1].width;
            if (isStackBottom(next))
                ++j;
        } else {
            along += j == m_last ? run.inkHeight : run.height;
        }
        across = std::max(across, width);
    }
    m_extent[0] = along;
    m_extent[1] = across;
}

void CMTextLine::measure(double& along, double& across)
{
    // heights must run before the measuring, since runPitch and the baseline read its largest
    // height and top.
    if (!m_measured) {
        m_measured = true;
        heights();
        if (m_params->vertical)
            measureVertical();
        else
            measureHorizontal();
    }
    along = m_extent[0];
    across = m_extent[1];
}

double CMTextLine::baselineOffset()
{
    const double offset = m_largestHeight - m_largestCellTop;
    return !m_params->exact() && (offset < 0.0 || m_lineNumber == 1) ? offset : 0.0;
}

// Each run is compared with the first run of the fragment, not with its neighbour.
int CMTextLine::mergeEnd(int from) const
{
    const std::vector<MTextRun>& runs = m_params->runs;
    int end = from;
    while (end < m_last && formatsMerge(runs[size_t(from)], runs[size_t(end) + 1]))
        ++end;
    return end;
}

double CMTextLine::joinRuns(int from, int end, std::u16string& text) const
{
    double advance = 0.0;
    for (int j = from; j <= end; ++j) {
        text += m_params->runs[size_t(j)].text;
        advance += mtextRunAdvance(m_params->runs, j, m_params->vertical);
    }
    return advance;
}

// characters points into text's buffer, so it is valid only while that string lives unchanged.
MTextFormat CMTextLine::placedFormat(const MTextRun& run, const std::u16string& text) const
{
    MTextFormat placed = run.format;
    std::copy(m_params->location, m_params->location + 3, placed.location);
    placed.characters = text.c_str();
    return placed;
}

void CMTextLine::output(MTextFragmentOutput& receiver, double top, double lineX)
{
    double along = 0.0, across = 0.0;
    measure(along, across);
    if (m_params->vertical)
        outputVertical(receiver, lineX);
    else
        outputHorizontal(receiver, top);
}

void CMTextLine::outputHorizontal(MTextFragmentOutput& receiver, double top)
{
    const std::vector<MTextRun>& runs = m_params->runs;
    const MTextRun& first = runs[size_t(m_first)];
    const MTextParagraphLine& paragraph = m_params->paragraphs[size_t(first.paragraph)];
    const MTextParagraphFormat& format = m_params->formats[size_t(paragraph.format)];
    const double indent = format.leftIndent + (paragraph.firstLine == m_lineNumber ? format.firstIndent : 0.0);
    const double along = m_extent[0];
    const double across = m_extent[1];
    // Attachment 0 starts at the indent, 1 centres the line and 2 ends it at 0. For example, along
    // 10 with indent 0 and attachment 1 gives -5.
    const double lineOffset = m_params->horizontalAttachment == 0   ? indent
                              : m_params->horizontalAttachment == 1 ? (indent - along) / 2.0
                                                                    : -along;
    const double d = baselineOffset();
    const double L = m_largestHeight;
    double pen = 0.0;
    for (int i = m_first; i <= m_last;) {
        const int end = mergeEnd(i);
        std::u16string text;
        const double advance = joinRuns(i, end, text);
        const MTextRun& run = runs[size_t(i)];
        // Only the line's first fragment is pulled left by its first ink bearing.
        const double x = lineOffset + pen + mtextRunShiftX(runs, i, false) - (i == m_first ? run.firstLeft : 0.0);
        const double y = top + d - mtextRunShiftY(runs, i, false, L, across, m_largestTop);
        const MTextFormat placed = placedFormat(run, text);
        receiver.outputFragment(KcGePoint3d(x, y, 0.0), placed, text, KcGePoint2d(advance, kUnderlineLevel * L),
                                KcGePoint2d(advance, kOverlineLevel * L));
        const int next = kindAfter(runs, end, m_last);
        // A bar is drawn only when the stack top forms a fragment alone, followed by its bottom.
        if (run.kind == kMTextRunStackTop && run.stackBar && end == i && isStackBottom(next)) {
            const MTextRun& bottom = runs[size_t(i) + 1];
            const double h = run.height;
            const KcGePoint3d base(placed.location[0] + x, placed.location[1] + y, placed.location[2]);
            if (next == kMTextRunStackBottom) {
                const double drop = h * 0.3333 * 0.5;
                const double length = std::max(run.width, bottom.width);
                receiver.outputLine(base + KcGeVector3d(0.0, -drop, 0.0), base + KcGeVector3d(length, -drop, 0.0));
            } else {
                const double x0 = (run.width + advance) / 2.0 - 0.4 * h;
                receiver.outputLine(base + KcGeVector3d(x0, -0.8 * h, 0.0),
                                    base + KcGeVector3d(x0 + 1.2 * h, 0.8 * h, 0.0));
            }
        }
        pen += advance;
        i = end + 1;
    }
}

void CMTextLine::outputVertical(MTextFragmentOutput& receiver, double lineX)
{
    const std::vector<MTextRun>& runs = m_params->runs;
    const double along = m_extent[0];
    const double L = m_largestHeight;
    const int attachment = m_params->verticalAttachment;
    double y = (attachment == 0 ? 0.0 : attachment == 1 ? along / 2.0 : along) + baselineOffset();
    for (int i = m_first; i <= m_last;) {
        const int end = mergeEnd(i);
        std::u16string text;
        const double advance = joinRuns(i, end, text);
        const MTextFormat placed = placedFormat(runs[size_t(i)], text);
        receiver.outputFragment(KcGePoint3d(lineX + mtextRunShiftX(runs, i, true), y, 0.0), placed, text,
                                KcGePoint2d(kUnderlineLevel * L, advance), KcGePoint2d(kOverlineLevel * L, advance));
        y += advance;
        i = end + 1;
    }
}

// The extent across comes from the reference run. For example, line pitch 1.6667, spacing 1 and h
// = textHeight = 2.5 give 4.1667.
void CEmptyMTextLine::measure(double& along, double& across)
{
    if (!m_measured) {
        m_measured = true;
        const MTextRun& reference = m_params->runs[size_t(m_referenceRun)];
        const double h = reference.height;
        m_extent[0] = 0.0;
        m_extent[1] = reference.format.linePitch * m_params->spacing * h + (m_params->textHeight - h) / 3.0;
    }
    along = m_extent[0];
    across = m_extent[1];
}

void MTextFragmentOutput::outputFragment(const KcGePoint3d& position, const MTextFormat& format,
                                         const std::u16string& text, const KcGePoint2d& bottom,
                                         const KcGePoint2d& top)
{
    const KcGePoint3d location(format.location[0] + position.x, format.location[1] + position.y,
                               format.location[2] + position.z);
    KcGePoint3d placed = location;
    placed.transformBy(m_frame);
    // On the first point that is not finite, or a height beyond a float, the current line's
    // fragments are cut back and every later fragment is ignored.
    if (m_metNonFinite || !std::isfinite(placed.x) || !std::isfinite(placed.y) || !std::isfinite(placed.z) ||
        !fitsMTextFloat(format.height)) {
        if (!m_metNonFinite && m_mtext)
            m_mtext->getKcDbMTextImp()->truncateFragments(m_lineStart);
        m_metNonFinite = true;
        return;
    }
    KcDbMTextFragment fragment;
    uint8_t flags = 0;
    if (format.decoration & kMTextUnderline)
        flags |= KcDbMTextFragment::kUnderline;
    if (format.decoration & kMTextOverline)
        flags |= KcDbMTextFragment::kOverline;
    if (format.bold)
        flags |= KcDbMTextFragment::kBold;
    if (format.italic)
        flags |= KcDbMTextFragment::kItalic;
    fragment.flags = flags;

    // The underline runs along the bottom level and the overline along the top level, mapped to
    // the world only when one is set. decorationPoints points at this local array.
    KcGePoint3d band[4] = {location + KcGeVector3d(0.0, bottom.y, 0.0),
                           location + KcGeVector3d(bottom.x, bottom.y, 0.0),
                           location + KcGeVector3d(0.0, top.y, 0.0), location + KcGeVector3d(top.x, top.y, 0.0)};
    if (flags & (KcDbMTextFragment::kUnderline | KcDbMTextFragment::kOverline)) {
        for (KcGePoint3d& point : band)
            point.transformBy(m_frame);
        fragment.decorationPoints = band;
    }
    fragment.location = placed;

    KyStringA bytes;
    KyStringA_KyStringA(bytes, text.c_str(), format.codePage);
    // The font file is left out when it equals the face name.
    KyStringA fontFile = format.faceName == format.fontFile ? KyStringA() : format.fontFile;
    KyStringA bigFontFile = format.bigFontFile;
    KyStringA face = format.faceName;
    pointRecordAt(bytes, fragment.text, fragment.textLength);
    pointRecordAt(fontFile, fragment.fontFile, fragment.fontFileLength);
    pointRecordAt(bigFontFile, fragment.bigFontFile, fragment.bigFontFileLength);
    pointRecordAt(face, fragment.typeface, fragment.typefaceLength);

    fragment.height = float(format.height);
    fragment.widthFactor = float(format.widthFactor);
    fragment.obliqueAngle = float(format.oblique);
    // A true colour of -1 means an index colour, clamped to 0 to 256. Values below 2^24 get the
    // by-colour method in their high byte.
    if (format.trueColor == -1) {
        fragment.color.setColorIndex(uint16_t(std::clamp(format.colorIndex, 0, 256)));
    } else {
        const uint32_t value = uint32_t(format.trueColor);
        fragment.color.setColor(value < (1u << 24) ? value | (uint32_t(KcCmColor::kByColor) << 24) : value);
    }
    outputReadyFragment(fragment);
}

void MTextFragmentOutput::outputLine(const KcGePoint3d&, const KcGePoint3d&) {}

void MTextFragmentOutput::beginLine()
{
    // Records the fragment count so that truncation removes only this line's fragments.
    m_lineStart = m_mtext ? m_mtext->getKcDbMTextImp()->fragments().size() : 0;
}

void MTextFragmentOutput::outputReadyFragment(const KcDbMTextFragment& fragment)
{
    if (m_mtext)
        m_mtext->getKcDbMTextImp()->AddTextFragment(fragment);
}

// The location is projected onto the text frame. For example, attachment 5 gives vertical and
// horizontal attachment 1. Attachments outside top-left to bottom-right become top-left. A line
// spacing factor that is not positive becomes 1.
int layoutMTextRuns(MTextFragmentOutput& receiver, const KcDbMText& mtext, int codePage)
{
    MTextLayoutParams params;
    const TextFrame frame = textFrameOf(mtext);
    const KcGePoint3d location = mtext.location();
    const KcGeVector3d toLocation = location.asVector();
    params.location[0] = toLocation.dotProduct(frame.d);
    params.location[1] = toLocation.dotProduct(frame.y);
    params.location[2] = toLocation.dotProduct(frame.n);
    const double width = mtext.width() > kNoWidth ? mtext.width() : kUnlimitedWidth;
    params.textHeight = mtext.textHeight();
    int attachment = int(mtext.attachment());
    if (attachment < KcDbMText::kTopLeft || attachment > KcDbMText::kBottomRight)
        attachment = KcDbMText::kTopLeft;
    params.verticalAttachment = (attachment - 1) / 3;
    params.horizontalAttachment = (attachment - 1) % 3;
    params.spacing = mtext.lineSpacingFactor() > 0.0 ? mtext.lineSpacingFactor() : 1.0;
    params.lineSpacingStyle = int(mtext.lineSpacingStyle());

    parseMTextContents(params.runs, params.formats, params.paragraphs, &mtext, codePage);
    if (params.runs.empty())
        return kLayoutNoRun;
    for (MTextParagraphFormat& format : params.formats)
        format.widthLimit = width;
    // Only the last run is measured with trim.
    for (size_t i = params.runs.size(); i-- > 0;)
        measureMTextRun(params.runs[i], i + 1 == params.runs.size());
    // The first run's format decides whether the whole text is vertical.
    params.vertical = params.runs[0].format.vertical != 0;

    breakLines(params);
    params.lastLine = params.runs.back().line;
    groupLines(params);

    // Lines are placed up to the first whose size, or the height of the lines
    // so far, is not finite; the attachment places those as the whole text.
    // Fragments keep their heights as floats, so a line beyond the floats'
    // range has no fragment to show either.
    double total = 0.0;
    std::vector<double> acrossOf;
    for (const std::unique_ptr<MTextLine>& line : params.lines) {
        double along = 0.0, across = 0.0;
        line->measure(along, across);
        if (!fitsMTextFloat(along) || !fitsMTextFloat(across) || !std::isfinite(total + across))
            break;
        acrossOf.push_back(across);
        total += across;
    }
    const int attach = params.vertical ? params.horizontalAttachment : params.verticalAttachment;
    const double start = attach == 0 ? 0.0 : attach == 1 ? total / 2.0 : total;
    double offset = 0.0;
    for (size_t k = 0; k < acrossOf.size() && !receiver.metNonFinite(); ++k) {
        receiver.beginLine();
        if (params.vertical)
            params.lines[k]->output(receiver, 0.0, offset - start);
        else
            params.lines[k]->output(receiver, start - offset, 0.0);
        offset += acrossOf[k];
    }
    return 0;
}

int layoutMText(KcDbMText* mtext, int codePage)
{
    if (!mtext)
        return kLayoutNoRun;
    // The current code page is resolved before layout. toWorld maps text-frame coordinates to the
    // world for the receiver.
    if (codePage == CCharCodePage::kCurrentIndex)
        codePage = CCharCodePage::getCurrentCodePage();
    const TextFrame frame = textFrameOf(*mtext);
    KcGeMatrix3d toWorld;
    toWorld.setCoordSystem(KcGePoint3d(0.0, 0.0, 0.0), frame.d, frame.y, frame.n);
    MTextFragmentOutput receiver(mtext, codePage, toWorld);
    return layoutMTextRuns(receiver, *mtext, codePage);
}
} // namespace KyNewText
