// The object snap of a running jig (KcEdJigOsnap, see KcEdJigOsnap.h) and
// the pure drawing pieces it paints with (KyJigOsnapDrawing): start and
// stop of the worker, postRequest at each cursor move, getSnappedPoint for
// the input handlers, the touch offset, and the shapes of the cursor, the
// snap marker and the centres met. The worker thread that searches lives in
// KcEdJigOsnapThread.cpp.
//
// The jig's thread and the worker share KcEdJigOsnapThreadData: the request
// under its state lock, the published result under its result lock, never
// both at once; the reader takes the last result without waiting. A point
// that is not finite withdraws the request. stop joins the worker before
// the shared data is freed. Views are read from one consistent snapshot,
// since the OpenGL thread may zoom meanwhile; draw runs on that thread.
#include "KcEdJigOsnap.h"

#include <cmath>
#include <mutex>

#include "ArxData.h"
#include "KcEdImpJig.h"
#include "KcEdImpJigGlobalData.h"
#include "KcEdJigOsnapThread.h"
#include "KernelData.h"
#include "KyDrawGL.h"
#include "KyGLProgram.h"
#include "KyLayoutViewport.h"
#include "KyMathConstants.h"
#include "KyPixel.h"
#include "KyViewData.h"

namespace
{
// The search point lies this far from the finger, turned by the view.
constexpr double kJigOsnapOffsetTurnDegrees = 20.0;
// Colours of the centre crosses: the first on a dark background, the second on a light one.
constexpr uint32_t kJigOsnapCentreOnDark = 0xc8ffffff;
constexpr uint32_t kJigOsnapCentreOnLight = 0xc80a0a0a;

// One consistent copy of the view of `display`; false without one.
bool jigOsnapView(void* display, KyViewData& out)
{
    // False when the display is null or has no view; otherwise `out` is a copy taken by
    // copySnapshot.
    KyViewData* live = display ? KyLayoutViewport::ViewDataOf(display) : nullptr;
    if (!live)
        return false;
    live->copySnapshot(out);
    return true;
}

KcGeVector3d jigOsnapTurned(const KcGeVector3d& v, double angle)
{
    // Turns counterclockwise about z by `angle` radians, keeping z; (0,1,0) turned by pi/2 gives
    // (-1,0,0).
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return KcGeVector3d(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

double jigOsnapOffsetTurn(const KyViewData& view)
{
    // With a view angle of 0 the turn is 20 degrees, about 0.349 radians; a view angle of 20
    // degrees gives no turn.
    return kJigOsnapOffsetTurnDegrees * KyMath::kPi / 180.0 - view.GetViewAng();
}

bool jigOsnapIsLight(uint32_t background)
{
    const KyPixel pixel(background);
    // Light means red and green both at least 250; blue is not checked.
    return pixel.r >= 250 && pixel.g >= 250;
}

bool jigOsnapIsFinite(const KcGePoint3d& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

KcEdJigOsnapShape jigOsnapLine(double x1, double y1, double x2, double y2, uint32_t color)
{
    KcEdJigOsnapShape line;
    line.color = color;
    line.x1 = x1;
    line.y1 = y1;
    line.x2 = x2;
    line.y2 = y2;
    return line;
}

KcEdJigOsnapShape jigOsnapThick(double x1, double y1, double x2, double y2, double width, uint32_t color)
{
    KcEdJigOsnapShape segment = jigOsnapLine(x1, y1, x2, y2, color);
    segment.kind = KcEdJigOsnapShape::kSegment;
    segment.size = width;
    return segment;
}

KcEdJigOsnapShape jigOsnapCircle(KcEdJigOsnapShape::Kind kind, double x, double y, double radius, uint32_t color)
{
    // The centre goes into both ends; size is the radius, drawn with 50 segments.
    KcEdJigOsnapShape circle = jigOsnapLine(x, y, x, y, color);
    circle.kind = kind;
    circle.size = radius;
    circle.segments = 50;
    return circle;
}

// The arrow from the cursor to the search point with its head of length
// `head`.
void jigOsnapArrow(std::vector<KcEdJigOsnapShape>& shapes, double cx, double cy, double tx, double ty, double head,
                   double pixel, double arrowWidthMm, uint32_t color)
{
    const KcGeVector3d along(tx - cx, ty - cy, 0.0);
    const double length = along.length();
    // The negated test also skips a NaN length, not only zero.
    if (!(length > 0.0))
        return;
    // `back` points from the tip toward the cursor with length `head`; turned by plus and minus 15
    // degrees it gives the barbs. Cursor (0,0), target (10,0), head 2: back (-2,0), barbs ending
    // near (8.07,-0.52) and (8.07,0.52).
    const KcGeVector3d back = along * (-head / length);
    const double turn = 15.0 * KyMath::kPi / 180.0;
    const KcGeVector3d h1 = jigOsnapTurned(back, turn);
    const KcGeVector3d h2 = jigOsnapTurned(back, -turn);
    const double ends[3][2] = {{cx, cy}, {tx + h1.x, ty + h1.y}, {tx + h2.x, ty + h2.y}};
    // Wide segments are drawn first, only for a positive width, then the thin lines over them
    // along the same three paths.
    if (arrowWidthMm > 0.0) {
        const double width = pixel * Ky::MillimeterToPixels(arrowWidthMm);
        for (const auto& end : ends)
            shapes.push_back(jigOsnapThick(tx, ty, end[0], end[1], width, color));
    }
    for (const auto& end : ends)
        shapes.push_back(jigOsnapLine(tx, ty, end[0], end[1], color));
}
} // namespace

// ---------------------------------------------------------------- drawing pieces

std::vector<KcEdJigOsnapShape> KyJigOsnapDrawing::cursorShapes(int cursorType, double cursorX, double cursorY,
                                                               bool hasOffset, double targetX, double targetY,
                                                               double pixel, int dotStyle, double arrowWidthMm,
                                                               uint32_t color)
{
    std::vector<KcEdJigOsnapShape> shapes;
    // `pixel` is the length of one screen pixel in the coordinates drawn in, so the head is 4
    // millimetres on screen.
    const double arrowHead = pixel * Ky::MillimeterToPixels(4.0);
    switch (cursorType) {
    // Dot style 1 draws a solid dot and a ring of 1.2 times its radius, 2 the ring only, 3 the dot
    // only, any other style neither.
    case 0: {
        const double r = pixel * Ky::MillimeterToPixels(2.9);
        if (dotStyle == 1 || dotStyle == 3)
            shapes.push_back(jigOsnapCircle(KcEdJigOsnapShape::kSolidCircle, cursorX, cursorY, r, color));
        if (dotStyle == 1 || dotStyle == 2)
            shapes.push_back(jigOsnapCircle(KcEdJigOsnapShape::kCircle, cursorX, cursorY, 1.2 * r, color));
        if (hasOffset)
            jigOsnapArrow(shapes, cursorX, cursorY, targetX, targetY, arrowHead, pixel, arrowWidthMm, color);
        break;
    }
    case 1: {
        // A square of 20 pixels a side, given by two opposite corners.
        const double half = pixel * 10.0;
        KcEdJigOsnapShape square = jigOsnapLine(cursorX - half, cursorY - half, cursorX + half, cursorY + half, color);
        square.kind = KcEdJigOsnapShape::kRect;
        shapes.push_back(square);
        if (hasOffset)
            jigOsnapArrow(shapes, cursorX, cursorY, targetX, targetY, arrowHead, pixel, arrowWidthMm, color);
        break;
    }
    // A cross at the target when offset, else at the cursor; each arm is half the arrow head, 2
    // millimetres, drawn 0.1 millimetre wide. Other cursor types, 4 included, give no shapes.
    case 3: {
        const double x = hasOffset ? targetX : cursorX;
        const double y = hasOffset ? targetY : cursorY;
        const double half = arrowHead * 0.5;
        const double width = pixel * Ky::MillimeterToPixels(0.1);
        shapes.push_back(jigOsnapThick(x - half, y, x + half, y, width, color));
        shapes.push_back(jigOsnapThick(x, y - half, x, y + half, width, color));
        break;
    }
    default:
        break;
    }
    return shapes;
}

uint32_t KyJigOsnapDrawing::cursorColorOn(uint32_t cursorColor, uint32_t background)
{
    const KyPixel given(cursorColor);
    // A white cursor on a light background turns black; every colour returned has alpha 200.
    if (given.r == 255 && given.g == 255 && given.b == 255 && jigOsnapIsLight(background))
        return KyPixel(0, 0, 0, 200);
    return KyPixel(given.r, given.g, given.b, 200);
}

std::vector<KcEdJigOsnapShape> KyJigOsnapDrawing::centreCrosses(const std::vector<KcGePoint3d>& centres,
                                                                double half, uint32_t background)
{
    // Each centre gets an X of two diagonals reaching `half` from it on each axis.
    const uint32_t color = jigOsnapIsLight(background) ? kJigOsnapCentreOnLight : kJigOsnapCentreOnDark;
    std::vector<KcEdJigOsnapShape> shapes;
    for (const KcGePoint3d& q : centres) {
        shapes.push_back(jigOsnapLine(q.x - half, q.y - half, q.x + half, q.y + half, color));
        shapes.push_back(jigOsnapLine(q.x - half, q.y + half, q.x + half, q.y - half, color));
    }
    return shapes;
}

// ---------------------------------------------------------------- the jig snap

KcEdJigOsnap::KcEdJigOsnap(KcEdImpJig* jig)
    : KcEdImpJigDynmaicDrawObject(0), m_jig(jig), m_display(jig ? jig->getDisplay() : nullptr)
{
}

KcEdJigOsnap::~KcEdJigOsnap()
{
    // stop joins the worker before the shared data is freed, so the thread never outlives it.
    stop();
}

bool KcEdJigOsnap::isActive() const
{
    return KcEdImpJigGlobalData::getInstance()->isOsnapActive();
}

int KcEdJigOsnap::cursorType() const
{
    // Without a jig the type is 4, for which cursorShapes draws nothing.
    return m_jig ? int(m_jig->m_specialCursorType) : 4;
}

KcGeVector3d KcEdJigOsnap::requestOffset() const
{
    // Without a view the offset is zero; with offset input off it is zero too.
    KyViewData view(nullptr, 1.0, 1.0, 0);
    if (!jigOsnapView(m_display, view))
        return KcGeVector3d();
    // The touch offset in pixels, turned into document length by the length of one pixel; turned
    // only for cursor type 0.
    const double d = m_offsetInput ? Ky::MillimeterToPixels(Ky::arxData().touchOffsetMm) : 0.0;
    const KcGeVector3d v(0.0, d * view.VlongToDlong(1.0), 0.0);
    return cursorType() == 0 ? jigOsnapTurned(v, jigOsnapOffsetTurn(view)) : v;
}

KcEdJigOsnapThread* KcEdJigOsnap::newWorker()
{
    return new KcEdJigOsnapThread(m_display, KcEdJigOsnapThread::c_dAperturePixels, m_data,
                                  m_jig ? m_jig->getDoc() : nullptr);
}

bool KcEdJigOsnap::start(bool offsetInputPosition)
{
    m_offsetInput = offsetInputPosition;
    // For other cursor types, or without a view, the offset starts as (0,1,0) until postRequest or
    // updateOffsetVector sets it through requestOffset.
    KcGeVector3d offset(0.0, 1.0, 0.0);
    KyViewData view(nullptr, 1.0, 1.0, 0);
    if (cursorType() == 0 && jigOsnapView(m_display, view)) {
        const double d = m_offsetInput ? Ky::MillimeterToPixels(Ky::arxData().touchOffsetMm) : 0.0;
        const KcGeVector3d pixels = jigOsnapTurned(KcGeVector3d(0.0, d, 0.0), jigOsnapOffsetTurn(view));
        const KcGeMatrix3d& toDoc = view.getSmallCoordinatesToDoc();
        // Taking the difference of two converted points cancels the translation, leaving only the
        // scale and turn of the pixel offset.
        offset = toDoc * view.VToS(KcGePoint3d(pixels.x, pixels.y, 0.0)) - toDoc * view.VToS(KcGePoint3d());
    }
    // The first start makes the shared data and the worker; a restart keeps both and resets
    // request and result, each under its own lock.
    if (!m_data) {
        m_data = new KcEdJigOsnapThreadData();
        m_worker = newWorker();
        m_data->m_offsetVector = offset;
        if (!m_worker->hasThread())
            m_worker->startThread();
    } else {
        {
            std::lock_guard<std::mutex> lock(m_data->m_stateLock);
            m_data->m_stop = false;
            m_data->m_interrupt = false;
            m_data->m_hasRequest = false;
            // Mode 0 makes postRequest search at the cursor itself; -1 or any other value adds the
            // offset.
            m_data->m_offsetMode = -1;
            m_data->m_offsetVector = offset;
        }
        {
            std::lock_guard<std::mutex> lock(m_data->m_resultLock);
            m_data->m_resultMode = 0;
            m_data->m_hasLastPoint = false;
            m_data->m_osmode = 0;
        }
    }
    // With long-press catch the search starts at the finger rather than the offset point.
    if (m_jig && m_jig->m_longPressedCatch)
        setOffsetMode(0);
    return true;
}

bool KcEdJigOsnap::stop()
{
    if (!m_data)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_data->m_stateLock);
        // Request and result are cleared, the data released, and the worker joined before the
        // worker and then the data are deleted.
        m_data->m_stop = true;
        m_data->m_hasRequest = false;
    }
    {
        std::lock_guard<std::mutex> lock(m_data->m_resultLock);
        m_data->m_resultMode = 0;
        m_data->m_osmode = 0;
        m_data->m_hasLastPoint = false;
    }
    m_data->release();
    if (m_worker)
        m_worker->join();
    delete m_worker;
    m_worker = nullptr;
    delete m_data;
    m_data = nullptr;
    return true;
}

void KcEdJigOsnap::postRequest(const KcGePoint3d& cursor, const double* keepDistancePixels)
{
    if (!m_data || !isActive())
        return;
    if (!jigOsnapIsFinite(cursor)) {
        {
            std::lock_guard<std::mutex> lock(m_data->m_stateLock);
            m_data->m_hasRequest = false;
            m_data->m_interrupt = true;
        }
        m_data->clearResult();
        return;
    }
    const KcGeVector3d offset = requestOffset();
    KcGePoint3d request;
    {
        std::lock_guard<std::mutex> lock(m_data->m_stateLock);
        m_data->m_offsetVector = offset;
        m_data->m_cursorPoint = cursor;
        // Offset mode 0 searches at the cursor; any other mode at the cursor plus the offset.
        request = m_data->m_offsetMode == 0 ? cursor : cursor + offset;
        m_data->m_requestPoint = request;
        m_data->m_hasRequest = true;
    }
    // A keep distance of -1 clears the result at every request. With 5 pixels and one pixel worth
    // 0.2 units, keep is 1.0: a result whose base point is 0.8 from the new request stays, one 1.5
    // away is cleared.
    double keep = -1.0;
    KyViewData view(nullptr, 1.0, 1.0, 0);
    if (keepDistancePixels && jigOsnapView(m_display, view))
        keep = *keepDistancePixels * view.VlongToDlong(1.0);
    bool clear;
    {
        std::lock_guard<std::mutex> lock(m_data->m_resultLock);
        clear = keep < 0.0 || (m_data->m_resultMode != 0 && m_data->m_resultBasePoint.distanceTo(request) > keep);
    }
    if (clear)
        m_data->clearResult();
    {
        std::lock_guard<std::mutex> lock(m_data->m_stateLock);
        // The interrupt is raised only after the new request is in place.
        m_data->m_interrupt = true;
    }
    KcEdImpJigGlobalData* settings = KcEdImpJigGlobalData::getInstance();
    // The snap settings are read outside the locks and written under the result lock in one step.
    const int osmode = settings->osmode();
    const bool hasLast = settings->isTouchEnded();
    const KcGePoint3d last = hasLast ? settings->lastTouchEndedPoint() : KcGePoint3d();
    {
        std::lock_guard<std::mutex> lock(m_data->m_resultLock);
        m_data->m_osmode = osmode;
        m_data->m_hasLastPoint = hasLast;
        m_data->m_lastPoint = last;
    }
    // Released only after request and settings are both written.
    m_data->release();
}

bool KcEdJigOsnap::getSnappedPoint(KcGePoint3d& point, int* mode)
{
    // Returns false with `point` untouched when there is no data or the snap is inactive.
    if (!m_data || !isActive())
        return false;
    int32_t resultMode;
    KcGePoint3d resultPoint;
    {
        std::lock_guard<std::mutex> lock(m_data->m_resultLock);
        resultMode = m_data->m_resultMode;
        resultPoint = m_data->m_resultPoint;
    }
    if (mode)
        *mode = resultMode;
    // With a result, x and y are replaced; without, the offset is added to the given point. z is
    // always set to 0.
    if (resultMode != 0) {
        point.x = resultPoint.x;
        point.y = resultPoint.y;
    } else {
        const KcGeVector3d offset = m_data->offsetVector();
        point.x += offset.x;
        point.y += offset.y;
    }
    point.z = 0.0;
    return true;
}

void KcEdJigOsnap::cancelRequest()
{
    if (!m_data)
        return;
    {
        std::lock_guard<std::mutex> lock(m_data->m_stateLock);
        m_data->m_hasRequest = false;
        m_data->m_interrupt = true;
    }
    // Only the result mode is cleared; the result point stays.
    std::lock_guard<std::mutex> lock(m_data->m_resultLock);
    m_data->m_resultMode = 0;
}

void KcEdJigOsnap::setOffsetMode(int mode)
{
    if (!m_data)
        return;
    std::lock_guard<std::mutex> lock(m_data->m_stateLock);
    m_data->m_offsetMode = mode;
}

bool KcEdJigOsnap::updateOffsetVector()
{
    if (!m_data)
        return false;
    const KcGeVector3d offset = requestOffset();
    std::lock_guard<std::mutex> lock(m_data->m_stateLock);
    m_data->m_offsetVector = offset;
    return true;
}

KcGePoint3d KcEdJigOsnap::removeOffset(const KcGePoint3d& point) const
{
    // The offset is removed only for cursor type 0 with offset input on; otherwise the point comes
    // back unchanged.
    if (!m_data || cursorType() != 0 || !m_offsetInput)
        return point;
    std::lock_guard<std::mutex> lock(m_data->m_stateLock);
    return point - m_data->m_offsetVector;
}

std::vector<KcEdJigOsnapShape> KcEdJigOsnap::drawShapes()
{
    std::vector<KcEdJigOsnapShape> shapes;
    if (!m_data || !isActive())
        return shapes;
    KcGePoint3d cursor;
    {
        std::lock_guard<std::mutex> lock(m_data->m_stateLock);
        // Nothing is drawn without a live request.
        if (!m_data->m_hasRequest)
            return shapes;
        cursor = m_data->m_cursorPoint;
    }
    const KcGeVector3d offset = m_data->offsetVector();
    KyViewData* view = m_display ? KyLayoutViewport::ViewDataOf(m_display) : nullptr;
    if (!view)
        return shapes;
    const ArxData& settings = Ky::arxData();
    const uint32_t background = view->GetViewColor();
    const KcGeMatrix3d& toSmall = view->getDocToSmallCoordinates();
    const KcGePoint3d cs = toSmall * cursor;
    // A zero offset puts the target on the cursor and draws no arrow.
    const bool hasOffset = !offset.isZeroLength();
    const KcGePoint3d ts = hasOffset ? toSmall * (cursor + offset) : cs;
    // One pixel's length in small coordinates sizes every shape drawn here.
    const double pixel = view->VlongToSLong(1.0);
    shapes = KyJigOsnapDrawing::cursorShapes(cursorType(), cs.x, cs.y, hasOffset, ts.x, ts.y, pixel,
                                             settings.cursorDotStyle, settings.offsetArrowWidthMm,
                                             KyJigOsnapDrawing::cursorColorOn(uint32_t(settings.cursorColor),
                                                                              background));

    int32_t mode;
    KcGePoint3d result;
    {
        std::lock_guard<std::mutex> lock(m_data->m_resultLock);
        mode = m_data->m_resultMode;
        result = m_data->m_resultPoint;
    }
    // The mode shown is recorded on every draw, 0 included.
    Ky::arxData().snapModeShown = mode;
    if (mode != 0) {
        const KcGePoint3d marker = toSmall * result;
        const std::vector<KcEdJigOsnapShape> glyph =
            KcEdJigOsnapObjectBase::glyph(marker.x, marker.y, mode, view->VlongToSLong(10.0));
        shapes.insert(shapes.end(), glyph.begin(), glyph.end());
    }

    std::vector<KcGePoint3d> centres;
    for (const auto& centre : m_data->getRememberedCentres())
        centres.push_back(toSmall * centre.second);
    const std::vector<KcEdJigOsnapShape> crosses =
        KyJigOsnapDrawing::centreCrosses(centres, pixel * Ky::MillimeterToPixels(0.7), background);
    shapes.insert(shapes.end(), crosses.begin(), crosses.end());
    return shapes;
}

void KcEdJigOsnap::draw()
{
    const std::vector<KcEdJigOsnapShape> shapes = drawShapes();
    if (shapes.empty())
        return;
    // The smoothing object stays alive while the shapes are drawn.
    const KyDrawGlSmooth smooth;
    drawJigOsnapShapes(shapes);
}
