/*
 * Keeps a host's temporary lines in two lists and draws them over one document after each paint.
 * The first addLine registers the drawer and a view-operation listener. That listener empties the
 * plain list when an event is for this document, while the kept list is emptied only by clear.
 * Circles are turned into lines once, when they are added.
 */
#include "editor/KyDynamicDrawVectorLine.h"

#include "KcApDocument.h"
#include "KyCommandLineFunctions.h"
#include "KyDocArx.h"
#include "KyDrawEventManager.h"
#include "KyDrawGL.h"
#include "KyLayoutViewport.h"
#include "KyMathConstants.h"
#include "KyViewData.h"

namespace
{
// The circle's marks: the radius mark's angle, the arrowhead strokes' angles
// and length (a share of the radius), and the chords of the circle.
constexpr double kVectorRadiusMarkDegrees = 45.0;
constexpr double kVectorArrowDegrees[2] = {19.8, 70.02};
constexpr double kVectorArrowShare = 0.18;
constexpr int kVectorCircleChords = 20;

KcGePoint3d vectorPolar(const KcGePoint3d& from, double angle, double distance)
{
    const double start[3] = {from.x, from.y, from.z};
    double result[3] = {0.0, 0.0, 0.0};
    Ky::kcutPolar(start, angle, distance, result);
    return KcGePoint3d(result[0], result[1], result[2]);
}
} // namespace

KyDynamicDrawVectorLine::~KyDynamicDrawVectorLine()
{
    // The listener made by the first addLine is owned here.
    delete m_viewListener;
}

void KyDynamicDrawVectorLine::addLine(const KcGePoint3d& start, const KcGePoint3d& end, uint32_t color, bool kept)
{
    (kept ? m_kept : m_plain).push_back({start, end, color});
    // Registration and the listener are set up only once, on the first line added.
    if (m_viewListener)
        return;
    // Every painting view calls the drawing, which keeps to this document.
    Regist(nullptr);
    m_viewListener = KyDrawEvent::create(
        KyDrawEvent::kViewOperation,
        [this](KyDrawEventData* data) {
            auto* doc = dynamic_cast<KyDocArx*>(data ? data->doc : nullptr);
            // Events for another document, or whose document is not a KyDocArx, leave the lines
            // alone.
            if (doc && doc->KcApDoc() == m_doc)
                m_plain.clear();
            return 0;
        },
        true, nullptr);
    m_viewListener->addListener();
}

void KyDynamicDrawVectorLine::addCircle(const KcGePoint3d& center, double radius, uint32_t color, bool kept)
{
    // z is flattened to 0, so the circle lies in the XY plane.
    const KcGePoint3d c(center.x, center.y, 0.0);
    const double degree = KyMath::kPi / 180.0;
    addLine(c, vectorPolar(c, kVectorRadiusMarkDegrees * degree, radius), color, kept);
    // For radius 10, this gives a mark 10 long at 45 degrees and two strokes 1.8 long at 19.8 and
    // 70.02 degrees.
    for (double arrow : kVectorArrowDegrees)
        addLine(c, vectorPolar(c, arrow * degree, kVectorArrowShare * radius), color, kept);
    KcGePoint3d previous = vectorPolar(c, 0.0, radius);
    for (int k = 1; k <= kVectorCircleChords; ++k) {
        // Each chord spans pi/10, so the 20th ends at 2·pi, back on the first point, closing the
        // circle; this depends on the step and kVectorCircleChords matching.
        const KcGePoint3d next = vectorPolar(c, k * KyMath::kPi / 10.0, radius);
        addLine(previous, next, color, kept);
        previous = next;
    }
}

void KyDynamicDrawVectorLine::clear()
{
    m_plain.clear();
    m_kept.clear();
}

std::vector<KyDynamicDrawVectorLine::DrawnLine> KyDynamicDrawVectorLine::drawnLines(const KyViewData& view) const
{
    std::vector<DrawnLine> drawn;
    drawn.reserve(m_plain.size() + m_kept.size());
    // Plain lines come first, so kept lines are drawn over them.
    for (const std::vector<Line>* list : {&m_plain, &m_kept})
        for (const Line& line : *list) {
            const KcGePoint3d a = view.getDocToSmallCoordinates() * line.start;
            const KcGePoint3d b = view.getDocToSmallCoordinates() * line.end;
            drawn.push_back({a.x, a.y, b.x, b.y, line.color});
        }
    return drawn;
}

void KyDynamicDrawVectorLine::draw(KcApDocument* doc)
{
    if (!doc || doc != m_doc || (m_plain.empty() && m_kept.empty()))
        return;
    // The view data is reached through the document's arxDoc; without it nothing is drawn.
    KyDocArx* engineDoc = doc->arxDoc();
    const KyViewData* view = engineDoc ? KyLayoutViewport::ViewDataOf(engineDoc->DisplayHandle()) : nullptr;
    if (!view)
        return;
    for (const DrawnLine& line : drawnLines(*view)) {
        KyDrawGL::setDrawColor(KyPixel(line.color));
        KyDrawGL::drawLine(line.x1, line.y1, line.x2, line.y2);
    }
}
