#pragma once

#include <cstdint>
#include <vector>

#include "CKyDrawDynamicDrawObject.h"
#include "KcGePoint3d.h"

class KyDrawEvent;
class KyViewData;

// The temporary lines and circles a host draws over one document's view
// (KyDrawApp::DrawVectorLine and DrawVectorCircle), drawn after each paint of
// that document. Plain lines go at the document's next pan or zoom (engine
// event 7); kept lines stay until cleared. A circle is kept as 23 lines: a
// radius mark, an arrowhead of two strokes at the centre and 20 chords.
// thread: the OpenGL thread.
class KyDynamicDrawVectorLine : public CKyDrawDynamicDrawObject
{
public:
    struct Line
    {
        KcGePoint3d start;
        KcGePoint3d end;
        uint32_t color;
    };
    // A line as drawn: its ends in the view's small coordinates.
    struct DrawnLine
    {
        double x1;
        double y1;
        double x2;
        double y2;
        uint32_t color;
    };

    // `doc` (not owned) is the document drawn over.
    explicit KyDynamicDrawVectorLine(KcApDocument* doc) : m_doc(doc) {}
    ~KyDynamicDrawVectorLine() override;
    KyDynamicDrawVectorLine(const KyDynamicDrawVectorLine&) = delete;
    KyDynamicDrawVectorLine& operator=(const KyDynamicDrawVectorLine&) = delete;

    void addLine(const KcGePoint3d& start, const KcGePoint3d& end, uint32_t color, bool kept);
    // The circle about `center` (z taken as 0) as its 23 lines.
    void addCircle(const KcGePoint3d& center, double radius, uint32_t color, bool kept);
    // Empties both lists.
    void clear();

    const std::vector<Line>& plainLines() const { return m_plain; }
    const std::vector<Line>& keptLines() const { return m_kept; }
    // The plain lines, then the kept ones, as drawn over a view with `view`.
    std::vector<DrawnLine> drawnLines(const KyViewData& view) const;
    // Draws the lines when `doc` is this document.
    void draw(KcApDocument* doc) override;

private:
    KcApDocument* m_doc;
    std::vector<Line> m_plain;
    std::vector<Line> m_kept;
    KyDrawEvent* m_viewListener = nullptr;
};
