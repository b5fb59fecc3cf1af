#pragma once

// The MText line layout: measures the parsed runs with the SHX or TrueType
// metrics, breaks them into lines within the entity's width, places the lines
// by the attachment point and the line spacing, merges neighbouring runs of
// equal formatting and hands each fragment to a receiver.
//
// Lines are laid out in the text frame: x along the text direction d, y
// along n x d, z along the normal n; the location is expressed in it too.
// Line tops go down from the attachment: the first line's top lies at 0,
// T / 2 or T for the top, middle and bottom rows (T the total height).

#include <memory>
#include <vector>

#include "KcDbMText.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "fonts/KyMTextParser.h"

namespace KyNewText
{
class MTextLine;

// What the lines of one layout share.
struct MTextLayoutParams
{
    std::vector<std::unique_ptr<MTextLine>> lines;
    std::vector<MTextParagraphFormat> formats;
    std::vector<MTextParagraphLine> paragraphs;
    std::vector<MTextRun> runs;
    // The line spacing factor s, 1 when the entity's is not positive.
    double spacing = 1.0;
    bool vertical = false;
    // The entity's text height H.
    double textHeight = 1.0;
    // 0 left, 1 centre, 2 right.
    int horizontalAttachment = 0;
    // 0 top, 1 middle, 2 bottom.
    int verticalAttachment = 0;
    // 2 is exact.
    int lineSpacingStyle = 1;
    // The line number of the text's last line.
    int lastLine = 1;
    // The entity's location in the text frame.
    double location[3] = {0.0, 0.0, 0.0};

    bool exact() const { return lineSpacingStyle == 2; }
};

// The receiver of laid-out fragments: builds a fragment record and hands it
// to the entity.
class MTextFragmentOutput
{
public:
    // `frame` maps the text frame to the world (columns d, n x d, n).
    MTextFragmentOutput(KcDbMText* mtext, int codePage, const KcGeMatrix3d& frame)
        : m_mtext(mtext), m_codePage(codePage), m_frame(frame)
    {
    }
    virtual ~MTextFragmentOutput() = default;

    // One fragment at `position` (text frame, relative to the format's
    // location) with the band offsets (width, level) of its under- and
    // overline. A fragment whose place or height is not finite is not kept,
    // nor is any fragment of its line or after it (metNonFinite).
    virtual void outputFragment(const KcGePoint3d& position, const MTextFormat& format, const std::u16string& text,
                                const KcGePoint2d& bottom, const KcGePoint2d& top);
    // A stack separator; not drawn by this receiver.
    virtual void outputLine(const KcGePoint3d& from, const KcGePoint3d& to);
    // Hands a finished record to the entity.
    virtual void outputReadyFragment(const KcDbMTextFragment& fragment);
    // Whether a fragment was refused for a place or height that is not finite.
    bool metNonFinite() const { return m_metNonFinite; }
    // Marks where a line's fragments start; once a fragment is refused, the
    // fragments kept since the mark are dropped too, so the text ends with
    // its last finite line.
    void beginLine();

private:
    KcDbMText* m_mtext;
    int m_codePage;
    KcGeMatrix3d m_frame;
    bool m_metNonFinite = false;
    size_t m_lineStart = 0;
};

// A laid-out line.
class MTextLine
{
public:
    virtual ~MTextLine() = default;
    // The extent along the line and across it.
    virtual void measure(double& along, double& across) = 0;
    // Hands the line's fragments on; `top` is the line's top in the text frame
    // (for vertical text its left), `position` the pen along it.
    virtual void output(MTextFragmentOutput&, double /*top*/, double /*lineX*/) {}
};

// A line holding the runs first..last.
class CMTextLine : public MTextLine
{
public:
    CMTextLine(int first, int last, int lineNumber, MTextLayoutParams* params)
        : m_first(first), m_last(last), m_lineNumber(lineNumber), m_params(params)
    {
    }
    void measure(double& along, double& across) override;
    void output(MTextFragmentOutput& receiver, double top, double lineX) override;

    double largestHeight() { return heights(), m_largestHeight; }
    double largestCellTop() { return heights(), m_largestCellTop; }

private:
    // The largest height and glyph top, computed once.
    void heights();
    void measureHorizontal();
    void measureVertical();
    // The line's pitch across it for run `index`.
    double runPitch(int index) const;
    // The vertical offset of the line's runs.
    double baselineOffset();
    void outputHorizontal(MTextFragmentOutput& receiver, double top);
    void outputVertical(MTextFragmentOutput& receiver, double lineX);
    // Runs first..last that merge with run `from`: the last of them.
    int mergeEnd(int from) const;
    // The texts of runs from..end joined into `text`; their advances summed.
    double joinRuns(int from, int end, std::u16string& text) const;
    // The run's format with the location and the characters of `text`.
    MTextFormat placedFormat(const MTextRun& run, const std::u16string& text) const;

    double m_extent[2] = {0.0, 0.0};
    int m_first;
    int m_last;
    int m_lineNumber;
    MTextLayoutParams* m_params;
    bool m_measured = false;
    bool m_heightsKnown = false;
    double m_largestHeight = 0.0;
    double m_largestCellTop = -100000.0;
    double m_largestTop = 0.0;
};

// A line without runs: an empty paragraph.
class CEmptyMTextLine : public MTextLine
{
public:
    CEmptyMTextLine(int referenceRun, MTextLayoutParams* params) : m_referenceRun(referenceRun), m_params(params) {}
    void measure(double& along, double& across) override;

private:
    double m_extent[2] = {0.0, 0.0};
    int m_referenceRun;
    MTextLayoutParams* m_params;
    bool m_measured = false;
};

// The layout proper: parses, measures, breaks, places and outputs. 0 when
// laid out, -3 when the contents give no run. Huge heights can overflow the
// layout: it then ends after the last line whose size and fragments are
// finite, placed by the attachment point as if it were the last.
int layoutMTextRuns(MTextFragmentOutput& receiver, const KcDbMText& mtext, int codePage);

// Fills the run's measurements; `trim` leaves out the space after the last
// glyph of an SHX run.
void measureMTextRun(MTextRun& run, bool trim);

// Along the line: the advance of run `index` (negative for vertical text).
double mtextRunAdvance(const std::vector<MTextRun>& runs, int index, bool vertical);
// The run's shift along the line from its pen position.
double mtextRunShiftX(const std::vector<MTextRun>& runs, int index, bool vertical);
// The run's drop below the line's top; `largestHeight`, `extentAcross` and
// `largestTop` are the line's.
double mtextRunShiftY(const std::vector<MTextRun>& runs, int index, bool vertical, double largestHeight,
                      double extentAcross, double largestTop);

// The tab position after `x` in a paragraph: the first stop beyond it, else
// the next multiple of the default interval, else 0.
double nextMTextTab(const MTextParagraphFormat& format, double x);
} // namespace KyNewText
